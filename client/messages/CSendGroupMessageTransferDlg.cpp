#include "client/messages/CSendGroupMessageTransferDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "client/messages/GroupMessageKey.h"
#include "client/transfer/CSendGroupMessageMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/archive/CMDFile.h"
#include "controls/DialogUnits.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"

namespace {

const QString kCaption = QStringLiteral("동보 메시지 전송중...");
const QString kConnecting = QStringLiteral("동보 메시지 서버와 연결중입니다.");
const QString kFinishing = QStringLiteral("동보 메시지 발송을 마무리 중입니다.");
const QString kSocketFailed = QStringLiteral("소켓 생성이 실패하였습니다.");
const QString kLinkFailed = QStringLiteral("메신저 서버로 동보 메시지를 보내지 못했습니다.");
const QString kCannotConnect = QStringLiteral("동보 메시지 서버와 연결할 수 없습니다.");

constexpr int kCodeConnected = 1001;

QString ProgressText(int percent) {
    return QStringLiteral("동보 메시지 첨부 파일을 전송중입니다. ( %1% )").arg(percent);
}

// The text of a code that ends the upload as a failure; empty for others.
QString FailureText(int code) {
    switch (code) {
        case 1002:
        case 1006:
            return kCannotConnect;
        case 1004:
            return QStringLiteral("동보 메시지 첨부 파일의 전송이 실패하였습니다.");
        case 1005:
            return QStringLiteral("동보 메시지 첨부 파일의 전송이 중지(취소) 되었습니다.");
        case 1007:
            return QStringLiteral("동보 메시지 첨부 파일이 열려있어 전송이 실패하였습니다.");
        case 1008:
            return QStringLiteral("동보 메시지 첨부 파일을 읽는중에 오류가 발생하였습니다.");
        case 1009:
            return QStringLiteral("동보 메시지 첨부 파일을 전송중에 오류가 발생하였습니다.");
        default:
            return {};
    }
}

}  // namespace

CSendGroupMessageTransferDlg::CSendGroupMessageTransferDlg(const GroupMessageToSend& message,
                                                           QWidget* parent)
    : QDialog(parent), m_message(message) {
    m_sending.sendTime = GroupMessageRecord::FormatSendTime(platform::clock().now().toLocalTime());
    BuildControls();
    m_adapter = std::make_unique<platform::WindowAdapter>(
        static_cast<QWidget&>(*this), *this, QStringLiteral("CSendGroupMessageTransferDlg"));
}

CSendGroupMessageTransferDlg::~CSendGroupMessageTransferDlg() {
    if (const platform::WindowHandle window = handle())
        platform::killTimer(window, kStartTimer);
    m_adapter.reset();
}

platform::WindowHandle CSendGroupMessageTransferDlg::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

void CSendGroupMessageTransferDlg::BuildControls() {
    setWindowTitle(kCaption);
    setModal(true);
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QStringLiteral("돋움"));
    setFixedSize(units.rect(0, 0, 243, 52).size());

    m_okButton = new QPushButton(QStringLiteral("확인(&O)"), this);
    m_okButton->setObjectName(QStringLiteral("1"));
    m_okButton->setGeometry(units.rect(7, 31, 50, 14));
    m_okButton->setDefault(true);
    m_okButton->setEnabled(false);
    m_okButton->hide();

    m_cancelButton = new QPushButton(QStringLiteral("취소(&C)"), this);
    m_cancelButton->setObjectName(QStringLiteral("2"));
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setGeometry(units.rect(186, 31, 50, 14));
    connect(m_cancelButton, &QPushButton::clicked, this,
            &CSendGroupMessageTransferDlg::OnCancelButton);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1024"));
    m_progress->setGeometry(units.rect(7, 17, 229, 8));
    m_progress->setTextVisible(false);

    m_status = new QLabel(QStringLiteral("서버에 연결중입니다."), this);
    m_status->setObjectName(QStringLiteral("1127"));
    m_status->setGeometry(units.rect(7, 7, 229, 8));
}

void CSendGroupMessageTransferDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_bInitialized)
        OnInitDialog();
}

void CSendGroupMessageTransferDlg::OnInitDialog() {
    m_bInitialized = true;
    m_status->clear();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    platform::setTimer(handle(), kStartTimer, kStartDelayMs);
}

std::intptr_t CSendGroupMessageTransferDlg::handleMessage(std::uint32_t message,
                                                          std::uintptr_t wParam,
                                                          std::intptr_t /*lParam*/) {
    if (message == platform::WM_TIMER && wParam == kStartTimer) {
        platform::killTimer(handle(), kStartTimer);
        StartSend();
    } else if (message == transfer::UM_TRANSFER_EVENT) {
        OnTransferEvent(static_cast<int>(wParam));
    }
    return 0;
}

void CSendGroupMessageTransferDlg::StartSend() {
    if (m_bStarted || m_bEnded)
        return;
    m_bStarted = true;
    const QString ownId = CMyInfo_::GetUserId();
    m_sending.senderId = ownId;
    m_sending.senderName = FormatUserDisplayName(CDBEmulator::Instance().GetUserName(ownId));
    m_sending.key = MakeGroupMessageKey(platform::clock().secondsSinceEpoch(),
                                        groupMessageKeyDigits());
    m_strServerRecord = GroupMessageRecord::EncipherServerRecord(
        GroupMessageRecord::ServerRecordText(m_message, m_sending));
    if (m_message.attachments.isEmpty()) {
        FinishSend();
        return;
    }
    ShowStatus(kConnecting, 0);
    if (!UploadNextFile())
        EndWith(kIdCancel);
}

bool CSendGroupMessageTransferDlg::UploadNextFile() {
    if (++m_nAttachmentIndex >= m_message.attachments.size())
        return false;
    const GroupMessageToSend::Attachment& attachment = m_message.attachments[m_nAttachmentIndex];
    auto socket = std::make_unique<CSendGroupMessageMDAsyncSocket>();
    if (!socket->SetTransferInfo(m_sending.key, attachment.fileName, attachment.path,
                                 m_nAttachmentIndex, handle())) {
        m_strErrorText = kSocketFailed;
        return false;
    }
    std::unique_ptr<CMDAsyncSocket> upload = std::move(socket);
    m_nUploadId = CUpDownManager::Instance().AddP2PClient(upload, CServerInfo_::GetRelayAddress(),
                                                          CServerInfo_::GetRelayPort());
    if (m_nUploadId == 0) {
        m_strErrorText = kSocketFailed;
        return false;
    }
    return true;
}

int CSendGroupMessageTransferDlg::DonePercent() const {
    const auto count = double(m_message.attachments.size());
    return count > 0 ? int(double(m_nAttachmentIndex) / count * 100.0) : 0;
}

void CSendGroupMessageTransferDlg::OnTransferEvent(int code) {
    if (m_bEnded || m_nUploadId == 0)
        return;
    const int done = DonePercent();
    const int count = int(m_message.attachments.size());
    const QString failure = FailureText(code);
    if (code >= 0 && code <= kCodeFileDone) {
        const int overall = done + code / count;
        ShowStatus(ProgressText(overall), overall);
    } else if (code == kCodeConnected) {
        ShowStatus(ProgressText(done), done);
    } else if (!failure.isEmpty()) {
        m_strErrorText = failure;
        ShowStatus(failure, done);
    }
    if (code != kCodeFileDone && failure.isEmpty())
        return;
    CUpDownManager::Instance().DeleteP2PClient(m_nUploadId);
    m_nUploadId = 0;
    if (!failure.isEmpty())
        EndWith(kIdCancel);
    else if (m_nAttachmentIndex >= count - 1)
        FinishSend();
    else if (!UploadNextFile())
        EndWith(kIdCancel);
}

void CSendGroupMessageTransferDlg::FinishSend() {
    m_cancelButton->setEnabled(false);
    ShowStatus(kFinishing, 100);
    const GroupMessageRecord::ReceiverLists lists =
        GroupMessageRecord::SplitReceivers(m_message.receivers);
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    // A message the server never got is no success, and no copy of it is
    // kept as sent.
    if (!link.SendGMSG(lists.withSubDepartments, lists.withoutSubDepartments, lists.users,
                       m_strServerRecord)) {
        m_strErrorText = kLinkFailed;
        ShowStatus(kLinkFailed, 100);
        EndWith(kIdCancel);
        return;
    }
    if (m_message.keepCopy)
        WriteSentCopy();
    link.SendActLogSGMsg(lists.withSubDepartments, lists.withoutSubDepartments, lists.users,
                         GroupMessageRecord::AttachmentNames(m_message));
    m_strErrorText.clear();
    EndWith(kIdOk);
}

void CSendGroupMessageTransferDlg::WriteSentCopy() {
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const QString folder =
        app.GetMDFolder(QStringLiteral("SendGroupMessage"), CMyInfo_::GetUserId());
    QString path;
    QString error;
    if (CMDFile::WriteNewMDItem(
            folder, CMDFile::kSendGroupMessage,
            static_cast<quint64>(platform::clock().secondsSinceEpoch()),
            [&app] { return app.NextSequence(); },
            GroupMessageRecord::SentCopyImage(m_message, m_sending), false, path, error)) {
        m_strSentCopyPath = path;
    } else {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CSendGroupMessageTransferDlg - the sent copy is not kept: ") +
            error);
    }
}

void CSendGroupMessageTransferDlg::OnCancelButton() {
    if (m_bEnded)
        return;
    CUpDownManager& manager = CUpDownManager::Instance();
    if (m_nUploadId != 0 && manager.GetP2PClientCloseState(m_nUploadId) == 0) {
        manager.SetP2PClientConnectState(m_nUploadId, 4);
        manager.PostP2PSocketThreadMessage(transfer::UMT_DISCONNECT_P2P_CLIENT,
                                           static_cast<std::intptr_t>(m_nUploadId));
    }
    m_cancelButton->setEnabled(false);
}

void CSendGroupMessageTransferDlg::EndWith(int result) {
    m_bEnded = true;
    done(result);
}

void CSendGroupMessageTransferDlg::ShowStatus(const QString& text, int position) {
    m_status->setText(text);
    m_progress->setValue(position);
}

QString CSendGroupMessageTransferDlg::StatusText() const {
    return m_status->text();
}

int CSendGroupMessageTransferDlg::ProgressPosition() const {
    return m_progress->value();
}

bool CSendGroupMessageTransferDlg::IsCancelEnabled() const {
    return m_cancelButton->isEnabled();
}
