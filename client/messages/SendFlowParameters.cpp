#include "client/messages/SendFlowParameters.h"

#include "client/transfer/TransferConstants.h"
#include "core/CClientSocketIOAgent.h"

namespace {
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}
}  // namespace

SendFlowParameters SendFlowParameters::ForNotes() {
    SendFlowParameters flow;
    flow.preparingText = text("쪽지 전송을 준비중입니다.");
    flow.failedText = text("쪽지 전송이 실패하였습니다.");
    flow.cancelledText = text("쪽지 전송이 중지(취소) 되었습니다.");
    flow.refusedText = text("수신자가 쪽지 전송을 거절하셨습니다.");
    flow.reasonTexts.insert(transfer::event::kTimedOut, text("상대방과의 연결이 실패하였습니다."));
    flow.allDoneText = text("쪽지 전송이 모두 성공하였습니다.");
    flow.allDoneCaption = text("전송 성공");
    flow.retryQuestion = text(
        "쪽지를 전송하는 중에 오류가 발생하였습니다. 전송이 실패한 사용자에게만 다시 쪽지를 "
        "전송하시겠습니까?");
    flow.retryCaption = text("쪽지 전송 실패");
    flow.tooLargeText = text(
        "쪽지와 첨부 파일의 전체 크기가 4GB(4,294,967,296 바이트) 이상이어서 전송할 수 "
        "없습니다.\r\n첨부 파일을 줄여서 다시 전송하여 주세요.");
    flow.tooLargeCaption = text("전송 실패");
    flow.completionNoticeKind = QStringLiteral("M");
    flow.webLogFlag = QStringLiteral("MSG");
    flow.sendActivityLog = [](const QString& id, const QStringList& names,
                              const QDateTime& reservation) {
        return CClientSocketIOAgent::Instance().SendActLogSMsg(id, names, reservation);
    };
    return flow;
}

SendFlowParameters SendFlowParameters::ForFiles() {
    SendFlowParameters flow;
    flow.preparingText = text("파일 전송을 준비중입니다.");
    flow.failedText = text("파일 전송이 실패하였습니다.");
    flow.cancelledText = text("파일 전송이 중지(취소) 되었습니다.");
    flow.refusedText = text("수신자가 파일 전송을 거절하셨습니다.");
    flow.reasonTexts.insert(transfer::event::kTimedOut, text("상대방과의 연결이 실패하였습니다."));
    flow.reasonTexts.insert(transfer::event::kFileOpenFailed,
                            text("파일이 열려있어 전송이 실패하였습니다."));
    flow.reasonTexts.insert(transfer::event::kFileReadFailed,
                            text("파일을 읽는중에 오류가 발생하였습니다."));
    flow.reasonTexts.insert(transfer::event::kFileIndexPastList,
                            text("파일을 전송중에 오류가 발생하였습니다."));
    flow.allDoneText = text("파일 전송이 모두 성공하였습니다.");
    flow.allDoneCaption = text("전송 성공");
    flow.retryQuestion = text(
        "파일을 전송하는 중에 오류가 발생하였습니다. 전송이 실패한 사용자에게만 다시 파일을 "
        "전송하시겠습니까?");
    flow.retryCaption = text("파일 전송 실패");
    flow.tooLargeText = text(
        "파일의 전체 크기가 4GB(4,294,967,296 바이트) 이상이어서 전송할 수 없습니다.\r\n"
        "파일을 줄여서 다시 전송하여 주세요.");
    flow.tooLargeCaption = text("전송 실패");
    // The file socket announces the record's length beside the files.
    flow.totalCountsPayload = false;
    flow.completionNoticeKind = QStringLiteral("F");
    flow.webLogFlag = QStringLiteral("FILE");
    flow.sendActivityLog = [](const QString& id, const QStringList& names,
                              const QDateTime& reservation) {
        return CClientSocketIOAgent::Instance().SendActLogSFile(id, names, reservation);
    };
    return flow;
}
