#include "client/popups/CPopupWnd.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QToolTip>

#include "client/popups/PopupMessages.h"
#include "client/popups/PopupStatusText.h"
#include "core/CUtil.h"
#include "core/ClientSettings.h"
#include "platform/FontFaces.h"
#include "platform/MessageDispatcher.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/CXHTMLStatic.h"

namespace {

constexpr char kShowSecondKey[] = "POPUP_WND_SHOW_SECOND";
constexpr int kDefaultShowSeconds = 5;
constexpr int kFewestShowSeconds = 3;
constexpr int kMostShowSeconds = 60;
constexpr int kFullOpacity = 100;
constexpr std::uint32_t kImmediateCloseMs = 100;
constexpr std::uint32_t kMsPerSecond = 1000;
constexpr int kFontPixels = 12;
constexpr SkinColorRef kNormalTextColor = SkinRgb(0, 0, 0);
constexpr SkinColorRef kLinkTextColor = SkinRgb(0, 0, 255);

QFont popupFont(bool underline) {
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(QStringLiteral("굴림")));
    font.setPixelSize(kFontPixels);
    font.setWeight(QFont::Normal);
    font.setUnderline(underline);
    return font;
}


}  // namespace

CPopupWnd::CPopupWnd(PopupWndHost& host, int kindIndex, QString text, int slotIndex,
                     QPoint finalPosition, unsigned showSeconds, Areas areas)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_host(host),
      m_nKindIndex(kindIndex),
      m_nShowSeconds(showSeconds),
      m_areas(areas),
      m_strText(std::move(text)),
      m_finalPosition(finalPosition),
      m_nSlotIndex(slotIndex) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    m_adapter = std::make_unique<platform::WindowAdapter>(static_cast<QWidget&>(*this), *this,
                                                          QStringLiteral("Tessaly_PopupWnd"));
}

CPopupWnd::~CPopupWnd() {
    // A popup deleted without being closed still gives its slot back.
    if (!m_bGone)
        m_host.OnPopupDestroyed(m_nSlotIndex, handle());
}

platform::WindowHandle CPopupWnd::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

int CPopupWnd::GetPopupShowSecond() {
    const QString text = ClientSettingsReader().GetString(
        QString::fromLatin1(settings::kMessengerAppInfo), QString::fromLatin1(kShowSecondKey),
        QString());
    bool number = false;
    const int seconds = text.trimmed().toInt(&number, 10);
    if (!number || seconds < kFewestShowSeconds || seconds > kMostShowSeconds)
        return kDefaultShowSeconds;
    return seconds;
}

// --- creation ------------------------------------------------------------------

void CPopupWnd::Create(QSize size) {
    setGeometry(QRect(m_finalPosition, size));
    if (m_areas.hasCloseArea)
        m_strToolTip = QString::fromUtf8(m_bClickable ? "닫기" : "취소");
    CreateControls();
}

void CPopupWnd::CreateControls() {
    m_layered.AddLayeredStyle(this);
    ApplyOpacity(0);
    m_normalFont = popupFont(false);
    m_linkFont = popupFont(true);
    LoadSkinImage();

    m_statusText = new PopupStatusText();
    m_statusText->setParent(this);
    m_statusText->setObjectName(QStringLiteral("status_text"));
    m_statusText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_statusText->setWordWrap(true);
    m_statusText->setGeometry(m_areas.statusTextArea);
    m_statusText->setFont(m_normalFont);
    m_statusText->SetTextColor(kNormalTextColor);
    // Mouse moves over the text are the popup's own (hover, link look).
    m_statusText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_statusText->show();

    m_htmlText = new CXHTMLStatic(this);
    m_htmlText->setObjectName(QStringLiteral("html_text"));
    m_htmlText->setGeometry(m_areas.statusTextArea);
    m_htmlText->SetTransparent(true);
    m_htmlText->installEventFilter(this);
    m_htmlText->hide();

    ApplyRegion();
}

void CPopupWnd::ApplyRegion() {
    const popups::PopupRegion r = m_host.GetRegion();
    const int w = width();
    const int h = height();
    const int left = r.offsetX < 0 ? r.offsetX + w : r.offsetX;
    const int top = r.offsetY < 0 ? r.offsetY + h : r.offsetY;
    const int right = w - r.offsetX2;
    const int bottom = h - r.offsetY2;
    if (right <= left || bottom <= top)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(left, top, right - left, bottom - top), r.ellipseWidth / 2.0,
                        r.ellipseHeight / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

QString CPopupWnd::SkinPicturePath() const {
    const QString picture = m_nKindIndex == kLoginKindIndex ? QStringLiteral("MessageDialog2.bmp")
                                                            : QStringLiteral("MessageDialog.bmp");
    return CUtil::GetModuleFolder() + QStringLiteral("Skins/") +
           SkinNameSetting(ClientSettingsReader()) + u'/' + picture;
}

void CPopupWnd::LoadSkinImage() {
    LoadBackground(SkinPicturePath());
}

bool CPopupWnd::LoadBackground(const QString& path) {
    m_background = CPictureObj();
    return m_background.LoadFromFile(path);
}

// --- showing -------------------------------------------------------------------

void CPopupWnd::StartShow() {
    m_previousWindow = QApplication::activeWindow();
    m_nCurrentTop = m_finalPosition.y() + height();
    move(m_finalPosition.x(), m_nCurrentTop);
    show();
    ApplyOpacity(0);
    SetText(m_strText);
    platform::setTimer(handle(), kSlideTimer, kSlideIntervalMs);
}

void CPopupWnd::SetText(const QString& text) {
    m_strText = text;
    m_htmlText->hide();
    m_statusText->setText(text);
    m_statusText->UpdateCtrl();
    const QString open = QStringLiteral("<html>");
    const QString close = QStringLiteral("</html>");
    if (text.size() >= open.size() + close.size() && text.startsWith(open) && text.endsWith(close))
        ShowHtmlText(text.mid(open.size(), text.size() - open.size() - close.size()));
    else
        ShowPlainText();
}

void CPopupWnd::ShowHtmlText(QString html) {
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    m_statusText->hide();
    m_htmlText->SetWindowText(html);
    m_htmlText->Reset();
    m_htmlText->show();
    repaint();
}

void CPopupWnd::ShowPlainText() {
    if (m_statusText->isHidden())
        m_statusText->show();
}

bool CPopupWnd::IsHtmlShown() const {
    return m_htmlText && !m_htmlText->isHidden();
}

QString CPopupWnd::HtmlText() const {
    return m_htmlText ? m_htmlText->GetWindowText() : QString();
}

void CPopupWnd::SetStatusAlignment(Qt::Alignment alignment) {
    if (m_statusText)
        m_statusText->setAlignment(alignment);
}

Qt::Alignment CPopupWnd::StatusAlignment() const {
    return m_statusText ? m_statusText->alignment() : Qt::Alignment();
}

QString CPopupWnd::StatusText() const {
    return m_statusText ? m_statusText->text() : QString();
}

void CPopupWnd::SetClickable(bool clickable) {
    m_bClickable = clickable;
    if (m_areas.hasCloseArea && !m_strToolTip.isEmpty())
        m_strToolTip = QString::fromUtf8(clickable ? "닫기" : "취소");
}

void CPopupWnd::SetStatusFont(bool linkLook) {
    if (m_bLinkLook == linkLook)
        return;
    m_bLinkLook = linkLook;
    m_statusText->setFont(linkLook ? m_linkFont : m_normalFont);
    m_statusText->SetTextColor(linkLook ? kLinkTextColor : kNormalTextColor);
    m_statusText->UpdateCtrl();
}

void CPopupWnd::ApplyOpacity(int percent) {
    m_nOpacity = std::clamp(percent, 0, kFullOpacity);
    m_layered.SetTransparentPercentage(this, static_cast<unsigned char>(m_nOpacity));
}

// --- timers --------------------------------------------------------------------

std::intptr_t CPopupWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t) {
    if (message == platform::WM_TIMER) {
        if (wParam == kSlideTimer)
            OnSlideTick();
        else if (wParam == kShowTimer)
            OnShowTimeOver();
        else if (wParam == kFadeTimer)
            OnFadeTick();
    } else if (message == platform::WM_CLOSE) {
        close();
    } else if (message == UM_SKIN_CHANGED) {
        // Only the picture follows the skin; size and areas stay.
        LoadSkinImage();
        update();
    }
    return 0;
}

void CPopupWnd::StartCloseTimer(unsigned seconds) {
    if (m_bCloseTimerArmed && seconds > 0 && m_nOpacity == kFullOpacity)
        return;
    m_bCloseTimerArmed = true;
    platform::setTimer(handle(), kShowTimer,
                       seconds > 0 ? seconds * kMsPerSecond : kImmediateCloseMs);
}

void CPopupWnd::OnSlideTick() {
    const int finalTop = m_finalPosition.y();
    if (m_nCurrentTop > finalTop && !m_bCloseTimerArmed) {
        m_nCurrentTop = std::max(m_nCurrentTop - kSlideStep, finalTop);
        move(m_finalPosition.x(), m_nCurrentTop);
        show();
        const int h = std::max(height(), 1);
        ApplyOpacity((h - (m_nCurrentTop - finalTop)) * kFullOpacity / h);
        return;
    }
    platform::killTimer(handle(), kSlideTimer);
    m_nCurrentTop = finalTop;
    move(m_finalPosition);
    show();
    ApplyOpacity(kFullOpacity);
    if (m_nShowSeconds > 0)
        StartCloseTimer(m_nShowSeconds);
}

void CPopupWnd::OnShowTimeOver() {
    platform::killTimer(handle(), kShowTimer);
    ApplyOpacity(kFullOpacity);
    platform::setTimer(handle(), kFadeTimer, kFadeIntervalMs);
}

void CPopupWnd::OnFadeTick() {
    if (m_nOpacity > 0) {
        ApplyOpacity(m_nOpacity - kFadeStep);
        return;
    }
    platform::killTimer(handle(), kFadeTimer);
    OnPopupClosing();
    platform::postMessage(handle(), platform::WM_CLOSE);
}

// --- the pointer ---------------------------------------------------------------

void CPopupWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (rect().contains(point))
        OnHover(point);
    else
        OnPointerLeft();
}

void CPopupWnd::leaveEvent(QEvent*) {
    OnPointerLeft();
}

void CPopupWnd::OnHover(const QPoint& point) {
    if (m_bCloseTimerArmed && !m_bActivated) {
        // Every move over the popup restarts the whole show time, and a
        // fading popup comes back.
        m_bCloseTimerArmed = false;
        platform::killTimer(handle(), kShowTimer);
        platform::killTimer(handle(), kFadeTimer);
        ApplyOpacity(kFullOpacity);
        if (m_nShowSeconds > 0)
            StartCloseTimer(m_nShowSeconds);
    }
    if (m_areas.hasCloseArea && m_areas.closeArea.contains(point) && !m_bActivated) {
        SetStatusFont(false);
        setCursor(Qt::PointingHandCursor);
    } else if (m_statusText->geometry().contains(point) && m_bClickable) {
        SetStatusFont(!m_bActivated);
        setCursor(Qt::PointingHandCursor);
    } else {
        SetStatusFont(false);
        setCursor(Qt::ArrowCursor);
    }
}

void CPopupWnd::OnPointerLeft() {
    SetStatusFont(false);
    setCursor(Qt::ArrowCursor);
}

void CPopupWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_bHandBackFocus = false;
    QWidget::mousePressEvent(event);
}

void CPopupWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bActivated || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (m_areas.hasCloseArea && m_areas.closeArea.contains(point)) {
        OnCloseAreaClick(false);
    } else if (m_bClickable && m_statusText->geometry().contains(point)) {
        if (!OnStatusTextClick()) {
            SetStatusFont(false);
            setCursor(Qt::ArrowCursor);
        }
    }
}

bool CPopupWnd::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!m_strToolTip.isEmpty() && m_areas.closeArea.contains(help->pos()))
            QToolTip::showText(help->globalPos(), m_strToolTip, this, m_areas.closeArea);
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::WindowActivate)
        OnActivated();
    return QWidget::event(event);
}

bool CPopupWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_htmlText && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        OnHover(m_htmlText->mapTo(this, move->position().toPoint()));
    }
    return QWidget::eventFilter(watched, event);
}

void CPopupWnd::OnActivated() {
    // The focus stays only when a click on the popup brought it.
    if (m_bHandBackFocus && (QApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) &&
        rect().contains(mapFromGlobal(QCursor::pos())))
        m_bHandBackFocus = false;
    if (m_bHandBackFocus && m_previousWindow && m_previousWindow != this) {
        m_bHandBackFocus = false;
        m_previousWindow->activateWindow();
    }
}

void CPopupWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_background.Draw(painter, 0, 0, width(), height());
}

// --- the end -------------------------------------------------------------------

void CPopupWnd::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        OnWindowGone();
}

void CPopupWnd::OnWindowGone() {
    if (m_bGone)
        return;
    m_bGone = true;
    const platform::WindowHandle popup = handle();
    platform::killTimer(popup, kSlideTimer);
    platform::killTimer(popup, kShowTimer);
    platform::killTimer(popup, kFadeTimer);
    OnPopupClosing();
    m_strToolTip.clear();
    if (!m_bClickable && m_areas.hasCloseArea)
        OnCloseAreaClick(true);
    m_host.OnPopupDestroyed(m_nSlotIndex, popup);
}
