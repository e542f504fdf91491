#include "client/chat/CallDialogueTexts.h"

namespace calls {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One cell of the refusal table: the text for this chat (or for a chat
// holding the named link) and the text for another chat; a cell with one
// text has `here` null.
struct RefusalCell {
    const char* here;
    const char* elsewhere;
    bool (*heldLinkCounts)(const HeldCallLinks&);
};

bool noLink(const HeldCallLinks&) {
    return false;
}
bool myVideoLink(const HeldCallLinks& links) {
    return links.myVideo;
}
bool myVoiceLink(const HeldCallLinks& links) {
    return links.myVoice;
}
bool incomingVideoLink(const HeldCallLinks& links) {
    return links.incomingVideo;
}
bool incomingVoiceLink(const HeldCallLinks& links) {
    return links.incomingVoice;
}

// Rows: states 1 to 6; columns: asking for video, asking for voice.
const RefusalCell kRefusals[6][2] = {
    {{nullptr,
      "다른 대화창에서 이미 화상대화 요청 중입니다. 화상대화 요청 취소후 새로운 화상대화 요청이 "
      "가능합니다.",
      noLink},
     {"화상대화 요청 중에는 음성대화 요청이 불가능합니다. 화상대화 요청 취소후 음성대화 요청이 "
      "가능합니다.",
      "다른 대화창에서 이미 화상대화 요청 중입니다. 화상대화 요청 취소후 새로운 음성대화 요청이 "
      "가능합니다.",
      noLink}},
    {{"화상대화 요청을 받고 있는 중에는 새로운 화상대화 요청이 불가능합니다. 화상대화 요청 "
      "거절후 새로운 화상대화 요청이 가능합니다.",
      "다른 대화창에서 화상대화 요청을 받고 있는 중입니다. 화상대화 요청 거절후 새로운 화상대화 "
      "요청이 가능합니다.",
      myVideoLink},
     {"화상대화 요청을 받고 있는 중에는 음성대화 요청이 불가능합니다. 화상대화 요청 거절후 "
      "음성대화 요청이 가능합니다.",
      "다른 대화창에서 화상대화 요청을 받고 있는 중입니다. 화상대화 요청 거절후 새로운 음성대화 "
      "요청이 가능합니다.",
      incomingVideoLink}},
    {{nullptr,
      "다른 대화창에서 이미 화상대화를 이용하고 있습니다. 화상대화 종료후 새로운 화상대화 요청이 "
      "가능합니다.",
      noLink},
     {"이미 화상대화를 이용하고 있습니다. 화상대화 종료후 새로운 음성대화 요청이 가능합니다.",
      "다른 대화창에서 이미 화상대화를 이용하고 있습니다. 화상대화 종료후 새로운 음성대화 요청이 "
      "가능합니다.",
      noLink}},
    {{"음성대화 요청 중에는 화상대화 요청이 불가능합니다. 음성대화 요청 취소후 화상대화 요청이 "
      "가능합니다.",
      "다른 대화창에서 이미 음성대화 요청 중입니다. 음성대화 요청 취소후 새로운 화상대화 요청이 "
      "가능합니다.",
      noLink},
     {nullptr,
      "다른 대화창에서 이미 음성대화 요청 중입니다. 음성대화 요청 취소후 새로운 음성대화 요청이 "
      "가능합니다.",
      noLink}},
    {{"음성대화 요청을 받고 있는 중에는 화상대화 요청이 불가능합니다. 음성대화 요청 거절후 "
      "화상대화 요청이 가능합니다.",
      "다른 대화창에서 음성대화 요청을 받고 있는 중입니다. 음성대화 요청 거절후 새로운 화상대화 "
      "요청이 가능합니다.",
      incomingVoiceLink},
     {"음성대화 요청을 받고 있는 중에는 새로운 음성대화 요청이 불가능합니다. 음성대화 요청 "
      "거절후 새로운 음성대화 요청이 가능합니다.",
      "다른 대화창에서 음성대화 요청을 받고 있는 중입니다. 음성대화 요청 거절후 새로운 음성대화 "
      "요청이 가능합니다.",
      myVoiceLink}},
    {{"이미 음성대화를 이용하고 있습니다. 음성대화 종료후 새로운 화상대화 요청이 가능합니다.",
      "다른 대화창에서 이미 음성대화를 이용하고 있습니다. 음성대화 종료후 새로운 화상대화 요청이 "
      "가능합니다.",
      noLink},
     {nullptr,
      "다른 대화창에서 이미 음성대화를 이용하고 있습니다. 음성대화 종료후 새로운 음성대화 요청이 "
      "가능합니다.",
      noLink}},
};

const char* const kFailures[17] = {
    "화상 전송을 위한 소켓의 생성이 실패하였습니다. 대화 중 화상 기능은 사용하실 수 없습니다.",
    "음성 전송을 위한 소켓의 생성이 실패하였습니다. 대화 중 음성 기능은 사용하실 수 없습니다.",
    "대화 상대방과의 화상 전송 소켓 연결이 실패하였습니다. 대화 중 화상 기능은 사용하실 수 "
    "없습니다.",
    "대화 상대방과의 음성 전송 소켓 연결이 실패하였습니다. 대화 중 음성 기능은 사용하실 수 "
    "없습니다.",
    "화상 장치(카메라)의 초기화가 실패하였습니다. 내 화상을 상대방에게 전송하실 수 없습니다.",
    "화상 장치(카메라)가 없거나 '사용하지 않음'으로 설정되어 있어 화상 기능을 사용하실 수 "
    "없습니다.",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "음성 입력 장치의 초기화가 실패하였습니다. 내 음성을 상대방에게 전송하실 수 없습니다.",
    "음성 출력 장치의 초기화가 실패하였습니다. 상대방의 음성을 들으실 수 없습니다.",
    "음성 장치의 초기화가 실패하였습니다. 대화 중 음성 기능은 사용하실 수 없습니다.",
    "음성 입력 장치가 없거나 '사용하지 않음'으로 설정되어 있습니다. 내 음성을 상대방에게 "
    "전송하실 수 없습니다.",
    "음성 출력 장치가 없거나 '사용하지 않음'으로 설정되어 있습니다. 상대방의 음성을 들으실 수 "
    "없습니다.",
    "음성 장치가 없거나 '사용하지 않음'으로 설정되어 있습니다. 대화 중 음성 기능은 사용하실 수 "
    "없습니다.",
};
// Codes 7 to 11 are the camera's own errors; the text names the code.
const char* const kCameraFailure =
    "화상 장치의 초기화가 실패하였습니다. 내 화상을 상대방에게 전송하실 수 없습니다(오류 코드 : "
    "%1).";
constexpr long long kFirstCameraCode = 7;
constexpr long long kLastCameraCode = 11;

struct ReasonText {
    int reason;
    const char* text;
};
const ReasonText kReasons[] = {
    {1, "%s 님이 이미 화상대화를 요청한 상태입니다."},
    {2, "%s 님이 이미 화상대화 요청을 받은 상태입니다."},
    {3, "%s 님이 이미 화상대화를 이용하고 있습니다."},
    {4, "%s 님이 이미 음성대화를 요청한 상태입니다."},
    {5, "%s 님이 이미 음성대화 요청을 받은 상태입니다."},
    {6, "%s 님이 이미 음성대화를 이용하고 있습니다."},
    {12, "%s 님은 화상/음성 대화 장치를 종료하고 있는 중입니다."},
    {13, "%s 님이 이미 화상/음성대화를 이용하고 있습니다."},
};

CallTexts makeTexts(CallMedium medium) {
    const bool video = medium == CallMedium::Video;
    auto pick = [video](const char* videoText, const char* voiceText) {
        return text(video ? videoText : voiceText);
    };
    CallTexts texts;
    texts.oneToOneOnly = pick("화상대화 요청이 불가능합니다. 화상대화는 오직 일대일만 가능합니다.",
                              "음성대화 요청이 불가능합니다. 음성대화는 오직 일대일만 가능합니다.");
    texts.devicesClosing = pick(
        "현재 화상/음성 대화 장치를 닫고 있는 중입니다. 화상/음성 대화 장치가 완전하게 닫히고 "
        "난 이후에 화상대화 요청이 가능합니다.",
        "현재 화상/음성 대화 장치를 닫고 있는 중입니다. 화상/음성 대화 장치가 완전하게 닫히고 "
        "난 이후에 음성대화 요청이 가능합니다.");
    texts.requesting =
        pick("%s 님에게 화상대화를 요청합니다. 응답을 기다리거나 요청을 %s(Ctrl+N)할 수 있습니다.",
             "%s 님에게 음성대화를 요청합니다. 응답을 기다리거나 요청을 %s(Ctrl+N)할 수 있습니다.");
    texts.unavailable = pick(
        "화상대화를 이용하실 수 없습니다. 다른 대화창에서 화상/음성대화를 이용중이거나 "
        "종료중입니다.",
        "음성대화를 이용하실 수 없습니다. 다른 대화창에서 화상/음성대화를 이용중이거나 "
        "종료중입니다.");
    texts.requested = pick(
        "%s 님이 화상대화를 요청하였습니다. 요청을 %s(Ctrl+Y)하거나 %s(Ctrl+N)할 수 있습니다.",
        "%s 님이 음성대화를 요청하였습니다. 요청을 %s(Ctrl+Y)하거나 %s(Ctrl+N)할 수 있습니다.");
    texts.started = pick("%s 님과 화상대화를 시작합니다.", "%s 님과 음성대화를 시작합니다.");
    texts.iCancelled =
        pick("화상대화 대화 요청을 취소했습니다.", "음성대화 대화 요청을 취소했습니다.");
    texts.iRefused = pick("화상대화 요청을 거절했습니다.", "음성대화 요청을 거절했습니다.");
    texts.peerRefused = pick("%s 님이 화상 대화 요청을 거절하였습니다.",
                             "%s 님이 음성 대화 요청을 거절하였습니다.");
    texts.peerCancelled = pick("%s 님이 화상대화 대화 요청을 취소하셨습니다.",
                               "%s 님이 음성대화 대화 요청을 취소하셨습니다.");
    texts.peerEnded = pick("%s 님께서 화상대화를 중지하여 화상대화를 종료합니다.",
                           "%s 님께서 음성대화를 중지하여 음성대화를 종료합니다.");
    texts.peerEndedNoName = pick("상대방이 화상대화를 중지하여 화상대화를 종료합니다.",
                                 "상대방이 음성대화를 중지하여 음성대화를 종료합니다.");
    texts.requesterCancelled = pick("화상대화를 요청한 님이 화상대화 대화 요청을 취소하셨습니다.",
                                    "음성대화를 요청한 님이 음성대화 대화 요청을 취소하셨습니다.");
    texts.requesteeRefused = pick("화상대화를 요청받은 님이 화상 대화 요청을 거절하였습니다.",
                                  "음성대화를 요청받은 님이 음성 대화 요청을 거절하였습니다.");
    texts.iEnded = pick("%s 님과 화상대화를 종료합니다.", "%s 님과 음성대화를 종료합니다.");
    texts.iEndedNoName = pick("화상대화를 종료합니다.", "음성대화를 종료합니다.");
    return texts;
}

}  // namespace

QString RequestRefusalText(int state, CallMedium medium, bool sameWindow,
                           const HeldCallLinks& links) {
    if (state < 1 || state > 6)
        return {};
    const RefusalCell& cell = kRefusals[state - 1][medium == CallMedium::Video ? 0 : 1];
    if (cell.here != nullptr && (sameWindow || cell.heldLinkCounts(links)))
        return text(cell.here);
    return text(cell.elsewhere);
}

QString CallFailureText(long long code) {
    if (code >= kFirstCameraCode && code <= kLastCameraCode)
        return text(kCameraFailure).arg(code);
    if (code < 1 || code > 17)
        return {};
    return text(kFailures[code - 1]);
}

QString PeerRefusalText(const QString& reason, CallMedium medium) {
    bool isNumber = false;
    const int value = reason.trimmed().toInt(&isNumber);
    if (isNumber) {
        for (const ReasonText& entry : kReasons) {
            if (entry.reason == value)
                return text(entry.text);
        }
    }
    return TextsFor(medium).peerRefused;
}

const CallTexts& TextsFor(CallMedium medium) {
    static const CallTexts video = makeTexts(CallMedium::Video);
    static const CallTexts voice = makeTexts(CallMedium::Voice);
    return medium == CallMedium::Video ? video : voice;
}

QString FillIn(const QString& pattern, const QStringList& values) {
    QString filled;
    filled.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        if (pattern.at(at) == u'%' && at + 1 < pattern.size() && pattern.at(at + 1) == u's') {
            if (next < values.size())
                filled += values.at(next++);
            ++at;
            continue;
        }
        filled += pattern.at(at);
    }
    return filled;
}

}  // namespace calls
