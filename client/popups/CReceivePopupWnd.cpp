#include "client/popups/CReceivePopupWnd.h"

#include <algorithm>

#include <QFile>
#include <QProgressBar>

#include "client/popups/ReceivedItemOpener.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"
#include "skin/CStaticTrans.h"

namespace {

constexpr SkinColorRef kPercentTextColor = SkinRgb(40, 40, 40);
constexpr int kFullPercent = 100;

int kindIndexOf(CReceivePopupWnd::Kind kind) {
    return kind == CReceivePopupWnd::Kind::File ? ReceivedItemOpener::kFileKind
                                                : ReceivedItemOpener::kNoteKind;
}

}  // namespace

CReceivePopupWnd::CReceivePopupWnd(PopupWndHost& host, Kind kind, int slotIndex,
                                   QPoint finalPosition, Areas areas, ProgressAreas progressAreas,
                                   Item item)
    : CPopupWnd(host, kindIndexOf(kind), item.text, slotIndex, finalPosition, 0, areas),
      m_kind(kind),
      m_item(std::move(item)),
      m_progressAreas(progressAreas) {}

QString CReceivePopupWnd::Word(const char* file, const char* note) const {
    return QString::fromUtf8(m_kind == Kind::File ? file : note);
}

// --- controls ------------------------------------------------------------------

void CReceivePopupWnd::CreateControls() {
    CPopupWnd::CreateControls();
    if (IsClickable())
        return;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setProperty("controlId", kProgressBarId);
    m_progress->setRange(0, kFullPercent);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_percentText = new CStaticTrans();
    m_percentText->setParent(this);
    m_percentText->setObjectName(QStringLiteral("percent"));
    m_percentText->setProperty("controlId", kPercentTextId);
    m_percentText->setAlignment(Qt::AlignCenter);
    m_percentText->SetTextColor(kPercentTextColor);
    m_percentText->setText(QStringLiteral("0%"));
    m_percentText->hide();
    PlaceProgressControls();
}

void CReceivePopupWnd::resizeEvent(QResizeEvent* event) {
    CPopupWnd::resizeEvent(event);
    PlaceProgressControls();
}

void CReceivePopupWnd::PlaceProgressControls() {
    if (IsClickable() || m_progress == nullptr)
        return;
    m_progress->setGeometry(m_progressAreas.bar);
    m_percentText->setGeometry(m_progressAreas.text);
    m_progress->show();
    m_percentText->show();
}

void CReceivePopupWnd::HideProgress() {
    if (m_progress)
        m_progress->hide();
    if (m_percentText)
        m_percentText->hide();
}

QString CReceivePopupWnd::PercentText() const {
    return m_percentText ? m_percentText->text() : QString();
}

int CReceivePopupWnd::Percent() const {
    return m_progress ? m_progress->value() : 0;
}

bool CReceivePopupWnd::IsProgressShown() const {
    return m_progress && !m_progress->isHidden();
}

bool CReceivePopupWnd::IsPercentShown() const {
    return m_percentText && !m_percentText->isHidden();
}

// --- the transfer's reports ------------------------------------------------------

std::intptr_t CReceivePopupWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    if (message == transfer::UM_TRANSFER_PROGRESS) {
        OnProgress(wParam, lParam);
        return 0;
    }
    return CPopupWnd::handleMessage(message, wParam, lParam);
}

void CReceivePopupWnd::OnProgress(std::uintptr_t percent, std::intptr_t reason) {
    // A transfer that has ended says nothing more to this popup.
    if (m_bCompleted || m_bEndedBadly || m_progress == nullptr)
        return;
    switch (reason) {
        case transfer::progress::kSenderClosed:
            EndBadly(
                Word("%1 님이 파일 송신을 취소하였습니다.", "%1 님이 쪽지 송신을 취소하였습니다.")
                    .arg(m_item.senderName));
            return;
        case transfer::progress::kFailed:
            EndBadly(Word("%1 님으로부터의 파일 수신이 실패하였습니다.",
                          "%1 님으로부터의 쪽지 수신이 실패하였습니다.")
                         .arg(m_item.senderName));
            return;
        case transfer::progress::kCancelled:
            // Cancelled here: the user knows; the popup fades out at once.
            SetClickable(true);
            m_bEndedBadly = true;
            m_progress->hide();
            StartCloseTimer(0);
            return;
        default:
            break;
    }
    const int shown = static_cast<int>(std::min<std::uintptr_t>(percent, kFullPercent));
    const int value = shown > kFullPercent - 1 ? kFullPercent : shown;
    m_progress->setValue(value);
    m_percentText->setText(QStringLiteral("%1%").arg(value));
    m_percentText->UpdateCtrl();
    if (value == kFullPercent)
        OnCompleted();
}

void CReceivePopupWnd::EndBadly(const QString& text) {
    SetClickable(true);
    m_bEndedBadly = true;
    m_progress->hide();
    m_percentText->setText(QString());
    SetText(text);
    repaint();
    StartCloseTimer(static_cast<unsigned>(GetPopupShowSecond()));
}

void CReceivePopupWnd::OnCompleted() {
    SetClickable(true);
    m_bEndedBadly = false;
    m_bCompleted = true;
    HideProgress();
    if (DoActionRun())
        SetText(CompletedText());
    else if (m_kind == Kind::File)
        SetText(QString::fromUtf8("수신 파일 윈도우 생성이 실패하였습니다.."));
    repaint();
    StartCloseTimer(static_cast<unsigned>(GetPopupShowSecond()));
}

QString CReceivePopupWnd::CompletedText() const {
    const Origin& origin = m_item.origin;
    if (origin.reserved)
        return Word("예약 전송된 파일 수신을 완료하였습니다.",
                    "예약 전송된 쪽지 수신을 완료하였습니다.");
    if (origin.serverNotice)
        return Word("파일 수신을 완료하였습니다.", "쪽지 수신을 완료하였습니다.");
    if (origin.loggedOut)
        return Word("로그아웃시에 수신된 파일의 수신이 완료되었습니다.",
                    "로그아웃시에 수신된 쪽지의 수신이 완료되었습니다.");
    return Word("%1 님으로부터 파일 수신을 완료하였습니다.",
                "%1 님으로부터 쪽지 수신을 완료하였습니다.")
        .arg(m_item.senderName);
}

// --- the item's window -------------------------------------------------------------

bool CReceivePopupWnd::DoActionRun() {
    ReceivedItemOpener* opener = ReceivedItemOpener::Installed();
    // With no window to show it in, the item has still arrived whole: its
    // data stays for the archive, and the popup has nothing to raise.
    if (opener == nullptr || !opener->HasWindowFor(KindIndex()))
        return true;
    QString skinError;
    QWidget* window = opener->OpenItemWindow(KindIndex(), m_item.filePath, handle(), skinError);
    if (window == nullptr && !skinError.isEmpty()) {
        // The item was read; only its look failed, so its data stays.
        SetText(QString::fromUtf8("스킨을 초기화할 수 없습니다.\r\n\r\n%1").arg(skinError));
        return false;
    }
    if (window == nullptr) {
        OnItemWindowFailed();
        return false;
    }
    m_itemWindow = window;
    return true;
}

void CReceivePopupWnd::OnItemWindowFailed() {
    const QString& path = m_item.filePath;
    if (!QFile::exists(path)) {
        CLogFile::Instance().WriteText(
            Word(
                "# CFilePopupWnd::DoActionRun() - 수신 파일 데이터를 찾을 수 없습니다(%1). [ERROR]",
                "# CMessagePopupWnd::DoActionRun() - 수신 쪽지 데이터를 찾을 수 없습니다(%1). "
                "[ERROR]")
                .arg(path));
    } else {
        // The data that could not be read stays beside it for a later look.
        const QString backup = path + QStringLiteral(".backup");
        QFile::remove(backup);
        QFile::copy(path, backup);
    }
    QFile::remove(path);
    SetText(Word("수신된 파일을 읽을 수 없습니다. 파일 수신이 실패하였습니다.",
                 "수신된 쪽지를 읽을 수 없습니다. 쪽지 수신이 실패하였습니다."));
}

bool CReceivePopupWnd::OnStatusTextClick() {
    if (m_bEndedBadly) {
        OnCloseAreaClick(false);
        return true;
    }
    SetActivated(true);
    if (QWidget* window = m_itemWindow.data()) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    StartCloseTimer(0);
    return true;
}

// --- cancelling ----------------------------------------------------------------------

void CReceivePopupWnd::OnCloseAreaClick(bool fromDestroy) {
    if (IsClickable()) {
        if (!fromDestroy)
            StartCloseTimer(0);
        SetActivated(true);
        return;
    }
    if (!fromDestroy) {
        if (m_item.transferId == 0) {
            m_bEndedBadly = true;
            SetActivated(true);
            return;
        }
        if (!AskToCancel())
            return;
        if (IsClickable()) {
            Inform("파일 수신을 취소하지 못하였습니다.\r\n파일이 이미 수신 완료 되었습니다.",
                   "쪽지 수신을 취소하지 못하였습니다.\r\n쪽지가 이미 수신 완료 되었습니다.");
            return;
        }
    }
    // The window's end clears the id before it comes here: with no transfer
    // to name there is nothing to disconnect.
    CUpDownManager& manager = CUpDownManager::Instance();
    if (m_item.transferId != 0 && !manager.IsCleaningUp() &&
        !manager.PostP2PSocketThreadMessage(transfer::UMT_DISCONNECT_P2P_SERVICE,
                                            static_cast<std::intptr_t>(m_item.transferId))) {
        Inform("프로그램 내부 오류로 인하여 파일 수신을 취소하지 못하였습니다.",
               "프로그램 내부 오류로 인하여 쪽지 수신을 취소하지 못하였습니다.");
        return;
    }
    SetText(Word("%1 님으로부터의 파일 수신을 취소중입니다.",
                 "%1 님으로부터의 쪽지 수신을 취소중입니다.")
                .arg(m_item.senderName));
    HideProgress();
    repaint();
    m_bEndedBadly = true;
    SetActivated(true);
}

bool CReceivePopupWnd::AskToCancel() {
    platform::PromptRequest box;
    box.caption = CQuarrowMessengerApp::Instance().GetAppName();
    box.text = Word("%1 님으로부터 파일을 수신받고 있습니다.\r\n파일 수신을 취소하시겠습니까?",
                    "%1 님으로부터 쪽지를 수신받고 있습니다.\r\n쪽지 수신을 취소하시겠습니까?")
                   .arg(m_item.senderName);
    box.icon = platform::PromptIcon::Question;
    box.buttons = platform::PromptButtons::YesNo;
    return platform::prompt().ask(box) == platform::PromptAnswer::Yes;
}

void CReceivePopupWnd::Inform(const char* fileText, const char* noteText) {
    platform::PromptRequest box;
    box.caption = CQuarrowMessengerApp::Instance().GetAppName();
    box.text = Word(fileText, noteText);
    box.icon = platform::PromptIcon::Information;
    platform::prompt().ask(box);
}

void CReceivePopupWnd::OnPopupClosing() {
    m_item.transferId = 0;
}
