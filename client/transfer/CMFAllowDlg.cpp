#include "client/transfer/CMFAllowDlg.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <vector>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "controls/DialogUnits.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/ui/WindowAdapter.h"

namespace {

const QString kCaption = QStringLiteral("수락하시겠습니까?");
const QString kCancelledCaption = QStringLiteral("전송이 취소되었습니다.");
const QString kAcceptText = QStringLiteral("수락(&O)");
const QString kCountdownText = QStringLiteral("거절(&C) [%1초후 자동으로 거절됩니다]");
const QString kCloseText = QStringLiteral("닫기(&C)");
const QString kNoteCancelledText =
    QStringLiteral("쪽지 전송이 취소되었습니다. 잠시후에 창이 닫힙니다.");
const QString kFileCancelledText =
    QStringLiteral("파일 전송이 취소되었습니다. 잠시후에 창이 닫힙니다.");

// The open dialogs; the lock is a leaf.
std::mutex g_csMFAllowDlg;
std::list<CMFAllowDlg*> g_listMFAllowDlg;

void removeFromList(CMFAllowDlg* dialog) {
    std::lock_guard guard(g_csMFAllowDlg);
    g_listMFAllowDlg.remove(dialog);
}

CMFAllowDlg::AnswerFunction& answerFunction() {
    static CMFAllowDlg::AnswerFunction installed;
    return installed;
}

}  // namespace

void CMFAllowDlg::SetAnswerFunction(AnswerFunction answer) {
    answerFunction() = std::move(answer);
}

CMFAllowDlg::CMFAllowDlg(int kind, QString message, std::uint32_t serviceId, QWidget* parent)
    : QDialog(parent), m_strMessage(std::move(message)), m_nKind(kind), m_nServiceId(serviceId) {
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    m_adapter = std::make_unique<platform::WindowAdapter>(static_cast<QWidget&>(*this), *this,
                                                          QStringLiteral("CMFAllowDlg"));
}

CMFAllowDlg::~CMFAllowDlg() {
    removeFromList(this);
    // Unregistering the handle stops both timers.
    m_adapter.reset();
}

platform::WindowHandle CMFAllowDlg::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

void CMFAllowDlg::BuildControls() {
    setWindowTitle(kCaption);
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QStringLiteral("굴림체"));
    setFixedSize(units.rect(0, 0, 248, 66).size());

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("icon"));
    const QRect iconRect = units.rect(7, 7, 20, 20);
    m_iconLabel->setGeometry(iconRect);
    m_iconLabel->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(iconRect.size()));

    m_messageLabel = new QLabel(m_strMessage, this);
    m_messageLabel->setObjectName(QStringLiteral("message"));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_messageLabel->setGeometry(units.rect(40, 7, 200, 35));

    m_acceptButton = new QPushButton(kAcceptText, this);
    m_acceptButton->setObjectName(QStringLiteral("accept"));
    m_acceptButton->setDefault(true);
    m_acceptButton->setGeometry(units.rect(31, 43, 48, 15));
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { OnAccept(); });

    m_refuseButton = new QPushButton(kCountdownText.arg(kAnswerTimeMs / 1000), this);
    m_refuseButton->setObjectName(QStringLiteral("refuse"));
    m_refuseButton->setAutoDefault(false);
    m_refuseButton->setGeometry(units.rect(80, 43, 159, 15));
    connect(m_refuseButton, &QPushButton::clicked, this, [this] { OnRefuse(); });
}

void CMFAllowDlg::OnInitDialog() {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_dwStartTime = platform::clock().tickCount();
    platform::setTimer(handle(), kCountdownTimer, kCountdownIntervalMs);
}

std::intptr_t CMFAllowDlg::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                         std::intptr_t lParam) {
    (void)lParam;
    switch (message) {
        case platform::WM_TIMER:
            OnTimer(wParam);
            return 0;
        case platform::WM_COMMAND:
            if ((wParam & 0xFFFFu) == kIdAccept)
                OnAccept();
            else if ((wParam & 0xFFFFu) == kIdRefuse)
                OnRefuse();
            return 0;
        case transfer::UM_ALLOW_CANCELLED:
            ShowCancelledState();
            return 0;
        default:
            return 0;
    }
}

void CMFAllowDlg::OnTimer(std::uintptr_t timerId) {
    if (timerId == kCountdownTimer) {
        const std::uint32_t elapsed = platform::clock().tickCount() - m_dwStartTime;
        if (elapsed <= kAnswerTimeMs) {
            m_refuseButton->setText(
                kCountdownText.arg(static_cast<int>(kAnswerTimeMs / 1000 - elapsed / 1000)));
            return;
        }
        platform::killTimer(handle(), kCountdownTimer);
        Answer(false);
        ShowCancelledState();
    } else if (timerId == kCloseTimer) {
        platform::killTimer(handle(), kCloseTimer);
        EndDialog(QDialog::Rejected);
    }
}

void CMFAllowDlg::OnAccept() {
    if (m_bEnded || !m_acceptButton->isEnabled())
        return;
    platform::killTimer(handle(), kCountdownTimer);
    Answer(true);
    EndDialog(QDialog::Accepted);
}

void CMFAllowDlg::OnRefuse() {
    if (m_bEnded)
        return;
    platform::killTimer(handle(), kCountdownTimer);
    Answer(false);
    EndDialog(QDialog::Rejected);
}

void CMFAllowDlg::reject() {
    OnRefuse();
}

void CMFAllowDlg::closeEvent(QCloseEvent* event) {
    if (!m_bEnded)
        OnRefuse();
    QDialog::closeEvent(event);
}

// The transfer ended (or the time ran out): nothing can be answered any
// more; only closing is left, which happens by itself after 5 seconds.
void CMFAllowDlg::ShowCancelledState() {
    if (m_bEnded || m_bCancelledState)
        return;
    m_bCancelledState = true;
    platform::killTimer(handle(), kCountdownTimer);
    m_nServiceId = 0;
    m_acceptButton->setEnabled(false);
    m_refuseButton->setText(kCloseText);
    m_refuseButton->setDefault(true);
    m_strMessage = m_nKind == kKindNote ? kNoteCancelledText : kFileCancelledText;
    m_messageLabel->setText(m_strMessage);
    setWindowTitle(kCancelledCaption);
    platform::setTimer(handle(), kCloseTimer, kCloseDelayMs);
}

void CMFAllowDlg::Answer(bool accept) {
    const std::uint32_t id = m_nServiceId;
    m_nServiceId = 0;
    if (id == 0)
        return;
    if (answerFunction())
        answerFunction()(id, accept);
    else
        CUpDownManager::Instance().AnswerAllow(id, accept);
}

// The window goes at once (the object a moment later, on its own).
void CMFAllowDlg::EndDialog(int result) {
    m_bEnded = true;
    removeFromList(this);
    platform::killTimer(handle(), kCountdownTimer);
    platform::killTimer(handle(), kCloseTimer);
    QDialog::done(result);
}

QString CMFAllowDlg::MessageText() const {
    return m_messageLabel->text();
}

QString CMFAllowDlg::RefuseButtonText() const {
    return m_refuseButton->text();
}

bool CMFAllowDlg::IsAcceptEnabled() const {
    return m_acceptButton->isEnabled();
}

CMFAllowDlg* CreateMFAllowDlg(int kind, const QString& message, std::uint32_t serviceId,
                              QWidget* parent) {
    auto* dialog = new CMFAllowDlg(kind, message, serviceId, parent);
    if (!dialog->handle()) {
        delete dialog;
        return nullptr;
    }
    dialog->OnInitDialog();
    dialog->show();
    std::lock_guard guard(g_csMFAllowDlg);
    g_listMFAllowDlg.push_back(dialog);
    return dialog;
}

void CloseAllMFAllowDlgs() {
    std::vector<platform::WindowHandle> open;
    {
        std::lock_guard guard(g_csMFAllowDlg);
        for (CMFAllowDlg* dialog : g_listMFAllowDlg)
            open.push_back(dialog->handle());
    }
    // By handle: a dialog that is gone by its turn answers nothing.
    for (platform::WindowHandle handle : open)
        platform::sendMessage(handle, platform::WM_COMMAND, CMFAllowDlg::kIdRefuse, 0);
}

int CountMFAllowDlgs() {
    std::lock_guard guard(g_csMFAllowDlg);
    return static_cast<int>(g_listMFAllowDlg.size());
}
