#include "client/messages/CReservationSendSelectionWnd.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QScreen>

#include "core/ClientSettings.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "skin/SkinErrorBox.h"
#include "skin/SkinLogFont.h"
#include "skin/SkinRectOps.h"

namespace {

constexpr int kPresetSeconds = 300;
constexpr int kMinuteStep = 5;
const QColor kBackground(255, 255, 225);
const QString kDateFormat = QStringLiteral("yyyy년 MM월 dd일");

struct KindTexts {
    const char* info;
    const char* sendNow;
    const char* reserve;
};
constexpr KindTexts kNoteTexts = {"전송하시려는 쪽지의 예약 전송을 설정합니다.",
                                  "쪽지를 즉시 전송합니다.",
                                  "쪽지를 아래 시간에 예약하여 전송합니다."};
constexpr KindTexts kFileTexts = {"전송하시려는 파일의 예약 전송을 설정합니다.",
                                  "파일을 즉시 전송합니다.",
                                  "파일을 아래 시간에 예약하여 전송합니다."};

QFont ListFont() {
    SkinLogFont font;
    font.lfHeight = 12;
    font.lfWidth = 6;
    font.lfWeight = 400;
    font.SetFaceName(QStringLiteral("굴림체"));
    return font.ToQFont();
}

// The number a list entry ("9시", "35분") starts with.
int LeadingNumber(const QString& text) {
    int value = 0;
    for (const QChar character : text) {
        if (character < u'0' || character > u'9')
            break;
        value = value * 10 + (character.unicode() - u'0');
    }
    return value;
}

}  // namespace

CReservationSendSelectionWnd::CReservationSendSelectionWnd(int kind, bool* reserved,
                                                           std::int64_t* reservedTime,
                                                           platform::WindowHandle owner)
    : CJSkinFrameWnd(QString()),
      m_kind(kind),
      m_reserved(reserved),
      m_reservedTime(reservedTime),
      m_owner(owner) {
    // A drop-down below its link: no taskbar button, above other windows,
    // its one-pixel frame drawn by itself.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::ArrowCursor);
    connect(&m_sendNow, &QAbstractButton::clicked, this, [this] { EnableTimeControls(false); });
    connect(&m_reserve, &QAbstractButton::clicked, this, [this] { EnableTimeControls(true); });
}

CReservationSendSelectionWnd::~CReservationSendSelectionWnd() = default;

QPointer<CReservationSendSelectionWnd> CReservationSendSelectionWnd::Open(
    int kind, bool* reserved, std::int64_t* reservedTime, platform::WindowHandle owner,
    const QRect& link, QWidget* boxOwner) {
    QPointer<CReservationSendSelectionWnd> window(
        new CReservationSendSelectionWnd(kind, reserved, reservedTime, owner));
    window->Create();
    QString errorText;
    if (!window->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr,
                                false)) {
        ShowSkinErrorBox(boxOwner, errorText);
        if (window)
            platform::postMessage(window->GetWindowHandle(), platform::WM_CLOSE);
        return nullptr;
    }
    const QScreen* screen = QGuiApplication::screenAt(link.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->geometry().right() + 1 : 0;
    window->move(PlaceBelowLink(link, QCursor::pos().x(), window->size(), screenWidth));
    window->show();
    window->activateWindow();
    return window;
}

QPoint CReservationSendSelectionWnd::PlaceBelowLink(const QRect& link, int cursorX, QSize window,
                                                    int screenWidth) {
    const int left =
        cursorX + window.width() < screenWidth ? cursorX : screenWidth - window.width();
    return QPoint(left, link.y() + link.height());
}

// --- skin ---

bool CReservationSendSelectionWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                                       const CSkinManager* manager, bool skipView) {
    return InitializeSkinWithControls(
        skinName, QString::fromLatin1(kSkinFileName), errorText, manager, skipView,
        [this](const CSkinManager& open, QString& error) { return SetSkinControls(open, error); });
}

// A combo box that cannot be edited is the drop-down list the hours and
// minutes are chosen from.
bool CReservationSendSelectionWnd::SetSkinControls(const CSkinManager& manager,
                                                   QString& errorText) {
    return m_info.SetSkin(manager, QStringLiteral("rss_static_info"), 0, 0, this, this,
                          errorText) &&
           m_sendNow.SetSkin(manager, QStringLiteral("rss_rdo_now_send"), 0, kSendNowCommand, this,
                             this, errorText) &&
           m_reserve.SetSkin(manager, QStringLiteral("rss_rdo_reservation_send"), 0,
                             kReserveCommand, this, this, errorText) &&
           m_date.SetSkin(manager, QStringLiteral("rss_custom_reservation_date"), 0, kDateControlId,
                          this, this, errorText) &&
           m_hour.SetSkin(manager, QStringLiteral("rss_custom_reservation_hour"), 0, kHourControlId,
                          this, this, errorText) &&
           m_minute.SetSkin(manager, QStringLiteral("rss_custom_reservation_minute"), 0,
                            kMinuteControlId, this, this, errorText);
}

// The window has no skinned view of its own.
bool CReservationSendSelectionWnd::InitializeSkinView(const QString&, QString&,
                                                      const CSkinManager*) {
    SetHasView(false);
    return true;
}

void CReservationSendSelectionWnd::OnSkinInitialUpdate() {
    CJSkinFrameWnd::OnSkinInitialUpdate();
    m_font = ListFont();
    m_hour.clear();
    m_minute.clear();
    m_hour.setFont(m_font);
    m_minute.setFont(m_font);
    m_date.setDisplayFormat(kDateFormat);
    m_date.setCalendarPopup(true);
    m_date.setFont(m_font);
    SetTexts();
    FillLists();
    ShowChoice();
}

void CReservationSendSelectionWnd::SetTexts() {
    const KindTexts& texts = m_kind == kNoteKind ? kNoteTexts : kFileTexts;
    m_info.setText(QString::fromUtf8(texts.info));
    m_sendNow.setText(QString::fromUtf8(texts.sendNow));
    m_reserve.setText(QString::fromUtf8(texts.reserve));
}

void CReservationSendSelectionWnd::FillLists() {
    for (int hour = 0; hour < 24; ++hour)
        m_hour.addItem(QStringLiteral("%1시").arg(hour));
    for (int minute = 0; minute < 60; minute += kMinuteStep)
        m_minute.addItem(QStringLiteral("%1분").arg(minute));
}

// The owner's reservation, or now plus five minutes with sending now chosen.
void CReservationSendSelectionWnd::ShowChoice() {
    const bool reserved = *m_reserved;
    const QDateTime shown = reserved
                                ? QDateTime::fromSecsSinceEpoch(*m_reservedTime).toLocalTime()
                                : platform::clock().now().toLocalTime().addSecs(kPresetSeconds);
    m_date.setDate(shown.date());
    m_hour.setCurrentIndex(shown.time().hour());
    m_minute.setCurrentIndex(shown.time().minute() / kMinuteStep);
    (reserved ? m_reserve : m_sendNow).setChecked(true);
    EnableTimeControls(reserved);
}

void CReservationSendSelectionWnd::EnableTimeControls(bool enabled) {
    m_date.setEnabled(enabled);
    m_hour.setEnabled(enabled);
    m_minute.setEnabled(enabled);
}

void CReservationSendSelectionWnd::SkinControlAdjustPosition() {
    if (!IsSkinInitialized())
        return;
    CJSkinFrameWnd::SkinControlAdjustPosition();
    const SkinRect client = skinRectFromQRect(rect());
    m_info.OnParentResize(this, client);
    m_sendNow.OnParentResize(this, client);
    m_reserve.OnParentResize(this, client);
    m_date.OnParentResize(this, client);
    m_hour.OnParentResize(this, client);
    m_minute.OnParentResize(this, client);
}

// --- drawing ---

void CReservationSendSelectionWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, kBackground);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(client.adjusted(0, 0, -1, -1));
}

void CReservationSendSelectionWnd::mouseMoveEvent(QMouseEvent* event) {
    CJSkinFrameWnd::mouseMoveEvent(event);
    setCursor(Qt::ArrowCursor);
}

// --- the calendar and the commit ---

bool CReservationSendSelectionWnd::IsReserveChosen() const {
    return m_reserve.isChecked();
}

// The date picker's calendar is a popup: while it is open the window system
// may move the activation to it, but Qt keeps this window the active one
// (activation changes wait while a popup is open) and gives it the keyboard
// back when the calendar closes, so only a real loss of activation commits.
void CReservationSendSelectionWnd::changeEvent(QEvent* event) {
    CJSkinFrameWnd::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || m_committed || !isVisible() ||
        isActiveWindow())
        return;
    Commit();
}

// The owner's variables live as long as its window: once that is gone (its
// window closed while this one stayed open), there is nothing to write into.
void CReservationSendSelectionWnd::Commit() {
    m_committed = true;
    if (!platform::isWindow(m_owner)) {
        platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
        return;
    }
    if (!m_reserve.isChecked()) {
        *m_reserved = false;
        *m_reservedTime = platform::clock().secondsSinceEpoch();
    } else {
        const QTime time(LeadingNumber(m_hour.currentText()), LeadingNumber(m_minute.currentText()),
                         0);
        *m_reservedTime = QDateTime(m_date.date(), time).toSecsSinceEpoch();
        *m_reserved = true;
    }
    platform::postMessage(m_owner, UM_RESERVATION_CHANGED, 0, 0);
    platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
}
