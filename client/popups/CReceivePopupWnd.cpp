#include "client/popups/CReceivePopupWnd.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "client/transfer/TransferConstants.h"
#include "platform/FontFaces.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"

namespace {

constexpr QSize kPopupSize(240, 110);

}  // namespace

CReceivePopupWnd::CReceivePopupWnd(Kind kind, QString text, QString senderName, QString filePath,
                                   std::uint32_t transferId, Origin origin)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint),
      m_kind(kind),
      m_strSenderName(std::move(senderName)),
      m_strFilePath(std::move(filePath)),
      m_nTransferId(transferId),
      m_origin(origin) {
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(QStringLiteral("굴림")));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(kPopupSize);

    auto* layout = new QVBoxLayout(this);
    m_textLabel = new QLabel(text, this);
    m_textLabel->setObjectName(QStringLiteral("text"));
    m_textLabel->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_percentLabel = new QLabel(QStringLiteral("0%"), this);
    m_percentLabel->setObjectName(QStringLiteral("percent"));
    m_percentLabel->setAlignment(Qt::AlignCenter);
    m_percentLabel->setStyleSheet(QStringLiteral("color: rgb(40, 40, 40);"));
    layout->addWidget(m_textLabel, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_percentLabel);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width(), area.bottom() - height());
    }
    m_adapter = std::make_unique<platform::WindowAdapter>(
        static_cast<QWidget&>(*this), *this,
        kind == Kind::File ? QStringLiteral("CFilePopupWnd") : QStringLiteral("CMessagePopupWnd"));
}

CReceivePopupWnd::~CReceivePopupWnd() = default;

platform::WindowHandle CReceivePopupWnd::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

std::intptr_t CReceivePopupWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    if (message == transfer::UM_TRANSFER_PROGRESS)
        OnProgress(wParam, lParam);
    else if (message == platform::WM_CLOSE)
        close();  // the popup service closes every popup at logout
    return 0;
}

QString CReceivePopupWnd::Word(const char* file, const char* note) const {
    return QString::fromUtf8(m_kind == Kind::File ? file : note);
}

void CReceivePopupWnd::OnProgress(std::uintptr_t percent, std::intptr_t reason) {
    if (m_bCompleted || m_bEndedBadly)
        return;
    switch (reason) {
        case transfer::progress::kSenderClosed:
            ShowEnd(
                Word("%1 님이 파일 송신을 취소하였습니다.", "%1 님이 쪽지 송신을 취소하였습니다.")
                    .arg(m_strSenderName));
            return;
        case transfer::progress::kFailed:
            ShowEnd(Word("%1 님으로부터의 파일 수신이 실패하였습니다.",
                         "%1 님으로부터의 쪽지 수신이 실패하였습니다.")
                        .arg(m_strSenderName));
            return;
        case transfer::progress::kCancelled:
            // Cancelled here: the user knows; the window goes at once.
            m_bEndedBadly = true;
            m_progress->hide();
            close();
            return;
        default:
            break;
    }
    const int shown = static_cast<int>(std::min<std::uintptr_t>(percent, 100));
    m_progress->setValue(shown);
    m_percentLabel->setText(QStringLiteral("%1%").arg(shown));
    if (shown == transfer::progress::kDone)
        ShowCompleted();
}

void CReceivePopupWnd::ShowEnd(const QString& text) {
    m_bEndedBadly = true;
    m_progress->hide();
    m_percentLabel->clear();
    m_textLabel->setText(text);
}

void CReceivePopupWnd::ShowCompleted() {
    m_bCompleted = true;
    m_progress->hide();
    m_percentLabel->hide();
    QString text;
    if (m_origin.reserved)
        text = Word("예약 전송된 파일 수신을 완료하였습니다.",
                    "예약 전송된 쪽지 수신을 완료하였습니다.");
    else if (m_origin.serverNotice)
        text = Word("파일 수신을 완료하였습니다.", "쪽지 수신을 완료하였습니다.");
    else if (m_origin.loggedOut)
        text = Word("로그아웃시에 수신된 파일의 수신이 완료되었습니다.",
                    "로그아웃시에 수신된 쪽지의 수신이 완료되었습니다.");
    else
        text = Word("%1 님으로부터 파일 수신을 완료하였습니다.",
                    "%1 님으로부터 쪽지 수신을 완료하였습니다.")
                   .arg(m_strSenderName);
    m_textLabel->setText(text);
}

QString CReceivePopupWnd::Text() const {
    return m_textLabel->text();
}

QString CReceivePopupWnd::PercentText() const {
    return m_percentLabel->text();
}

int CReceivePopupWnd::Percent() const {
    return m_progress->value();
}

bool CReceivePopupWnd::IsProgressShown() const {
    return !m_progress->isHidden();
}
