#include "client/popups/CSkinSelectionWnd.h"

#include <optional>

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

#include "client/popups/PopupFactory.h"
#include "client/popups/PopupMessages.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientServices.h"
#include "core/ClientSettings.h"
#include "core/SettingsKeys.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"

namespace {

const QString kAppInfo = QString::fromLatin1(settings::kMessengerAppInfo);
const QString kSkinNameKey = QString::fromLatin1(settings::kSkinName);
const QString kOtherAppCaptionInfo = QStringLiteral("OtherAppCaptionInfo");

const char* const kMissingFolderText =
    "스킨을 초기화할 수 없습니다.\r\n\r\n%1해당 스킨 폴더가 존재하지 않습니다.";

// The windows that hear of a new skin by their title, before the chats, in
// this order: key of OtherAppCaptionInfo and the title used without one.
struct CaptionTarget {
    const char* key;
    const char* fallback;
};
constexpr CaptionTarget kWindowsBeforeChats[] = {
    {"SEND_MSG_DLG_CAPTION_TEXT", ""},
    {"SEND_FILE_DLG_CAPTION_TEXT", ""},
    {"RCV_MSG_DLG_CAPTION_TEXT", ""},
    {"RCV_FILE_DLG_CAPTION_TEXT", ""},
    {"SEND_GROUP_MESSAGE_DLG_CAPTION_TEXT", "동보 메시지 전송"},
    {"RCV_GROUP_MESSAGE_DLG_CAPTION_TEXT", "동보 메시지 수신"},
};
constexpr CaptionTarget kMessageBoxProgram = {"LETTERWELL_CAPTION_TEXT", ""};
constexpr CaptionTarget kAlertWindows = {"NOTIFY_ED_MSG_DLG_CAPTION_TEXT", ""};

void showSkinError(QWidget* owner, const QString& text) {
    platform::PromptRequest request;
    request.caption = QString::fromUtf8(CSkinSelectionWnd::kSkinErrorCaption);
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    request.owner = owner;
    platform::prompt().ask(request);
}

// The title of a top-level window of this program, or nullopt for a child.
std::optional<QString> topLevelTitle(QObject* window) {
    if (auto* widget = qobject_cast<QWidget*>(window))
        return widget->isWindow() ? std::optional(widget->windowTitle()) : std::nullopt;
    if (auto* native = qobject_cast<QWindow*>(window))
        return native->isTopLevel() ? std::optional(native->title()) : std::nullopt;
    return std::nullopt;
}

// Every top-level window titled `caption` (ignoring case) hears of the new
// skin: this program's directly, other programs' through the bus (windows of
// this program's slot listed there are this program's). An empty caption
// names none.
void postToWindowsByCaption(const QString& caption, platform::ProgramBus* bus,
                            std::uint32_t ownSlot) {
    if (caption.isEmpty())
        return;
    for (const platform::WindowAdapter::AdaptedWindow& window :
         platform::WindowAdapter::adaptedWindows()) {
        const std::optional<QString> title = topLevelTitle(window.window.data());
        if (title && title->compare(caption, Qt::CaseInsensitive) == 0)
            platform::postMessage(window.handle, UM_SKIN_CHANGED, 0, 0);
    }
    if (bus == nullptr)
        return;
    platform::WindowQuery query;
    query.caption = caption;
    query.captionMatch = platform::CaptionMatch::EqualIgnoringCase;
    for (const platform::BusAddress& window : bus->findWindows(query)) {
        if (window.handle.slot() != ownSlot)
            bus->post(window, UM_SKIN_CHANGED, 0, 0);
    }
}

void postByCaption(const CIniReader& settings, const CaptionTarget& target,
                   platform::ProgramBus* bus, std::uint32_t ownSlot) {
    const QString caption = settings.GetString(
        kOtherAppCaptionInfo, QString::fromLatin1(target.key), QString::fromUtf8(target.fallback));
    postToWindowsByCaption(caption, bus, ownSlot);
}

// The client's other windows re-read SKIN_NAME and re-skin themselves.
void tellOtherWindows(const SkinChangeTargets& targets, std::uint32_t ownSlot) {
    const CIniReader settings(targets.configFilePath);
    for (const CaptionTarget& target : kWindowsBeforeChats)
        postByCaption(settings, target, targets.bus, ownSlot);
    for (platform::WindowHandle chat : ClientServices::mainWindow().whisperWindows())
        platform::postMessage(chat, UM_SKIN_CHANGED, 0, 0);
    postByCaption(settings, kMessageBoxProgram, targets.bus, ownSlot);
    if (targets.popups != nullptr)
        targets.popups->BroadcastSkinChanged();
    postByCaption(settings, kAlertWindows, targets.bus, ownSlot);
}

}  // namespace

CSkinSelectionWnd::CSkinSelectionWnd(SkinChangeTargets targets)
    : CJSkinFrameWnd(QString()), m_targets(std::move(targets)) {
    // A palette beside its opener: no taskbar button, above other windows,
    // drawn entirely by its skin.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::ArrowCursor);
    ConnectColourButtons();
}

CSkinSelectionWnd::~CSkinSelectionWnd() = default;

// A click reaches the chooser as the button's command, as every command does.
void CSkinSelectionWnd::ConnectColourButtons() {
    for (int index = 0; index < kSkinCount; ++index) {
        connect(&m_colourButtons[index], &QAbstractButton::clicked, this, [this, index] {
            platform::sendMessage(GetWindowHandle(), platform::WM_COMMAND,
                                  static_cast<std::uintptr_t>(kFirstColourCommand + index), 0);
        });
    }
}

QString CSkinSelectionWnd::SkinNameOf(int index) {
    return QStringLiteral("%1").arg(index + 1, 2, 10, QChar(u'0'));
}

QString CSkinSelectionWnd::SkinFolder(const QString& skinName) {
    return platform::Folders::programFolder() + QStringLiteral("Skins/") + skinName + u'/';
}

QPoint CSkinSelectionWnd::PlaceBeside(const QRect& beside, QSize window, int screenWidth) {
    const int besideRight = beside.x() + beside.width();
    const int left =
        besideRight + window.width() >= screenWidth ? beside.x() - window.width() : besideRight;
    return QPoint(left, beside.y());
}

bool CSkinSelectionWnd::IsMarkerVisible(int marker) const {
    return m_markers.at(marker).IsObjectVisible();
}

// --- Skin ---

bool CSkinSelectionWnd::InitializeSkinInner(const QString& skinName, QString& errorText,
                                            const CSkinManager* manager, bool skipView) {
    return InitializeSkinWithControls(
        skinName, QString::fromLatin1(kSkinFileName), errorText, manager, skipView,
        [this](const CSkinManager& open, QString& error) { return SetSkinControls(open, error); });
}

bool CSkinSelectionWnd::SetSkinControls(const CSkinManager& manager, QString& errorText) {
    for (int index = 0; index < kSkinCount; ++index) {
        if (!m_colourButtons[index].SetSkin(manager,
                                            QStringLiteral("ss_btn_color%1").arg(index + 1), 0,
                                            kFirstColourCommand + index, this, this, errorText))
            return false;
    }
    if (!m_background.SetSkin(manager, QStringLiteral("ss_po_background"), errorText))
        return false;
    for (int index = 0; index < kSkinCount; ++index) {
        if (!m_markers[index].SetSkin(
                manager, QStringLiteral("ss_po_select_skin_color") + SkinNameOf(index), errorText))
            return false;
    }
    return m_markers[kOtherSkinMarker].SetSkin(
        manager, QStringLiteral("ss_po_select_skin_color_unknown"), errorText);
}

// The chooser has no view of its own.
bool CSkinSelectionWnd::InitializeSkinView(const QString&, QString&, const CSkinManager*) {
    SetHasView(false);
    return true;
}

void CSkinSelectionWnd::OnSkinInitialUpdate() {
    CJSkinFrameWnd::OnSkinInitialUpdate();
    m_currentSkin = SkinNameSetting(CIniReader(m_targets.configFilePath));
    int shown = kOtherSkinMarker;
    for (int index = 0; index < kSkinCount; ++index) {
        if (m_currentSkin == SkinNameOf(index))
            shown = index;
    }
    for (int marker = 0; marker <= kOtherSkinMarker; ++marker)
        m_markers[marker].SetObjectVisible(marker == shown);
    for (int index = 0; index < kSkinCount; ++index) {
        if (!QDir(SkinFolder(SkinNameOf(index))).exists())
            m_colourButtons[index].setEnabled(false);
    }
    update();
}

void CSkinSelectionWnd::SkinObjectDraw(QPainter& painter) {
    CJSkinFrameWnd::SkinObjectDraw(painter);
    const SkinRect client = skinRectFromQRect(rect());
    m_background.Draw(painter, client);
    for (CSkinPictureObj& marker : m_markers)
        marker.Draw(painter, client);
}

void CSkinSelectionWnd::SkinControlAdjustPosition() {
    if (!IsSkinInitialized())
        return;
    CJSkinFrameWnd::SkinControlAdjustPosition();
    const SkinRect client = skinRectFromQRect(rect());
    for (CSkinBitmapButton& button : m_colourButtons)
        button.OnParentResize(this, client);
}

// --- Messages ---

std::intptr_t CSkinSelectionWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == platform::WM_COMMAND) {
        const int command = static_cast<int>(wParam & 0xFFFF);
        if (command >= kFirstColourCommand && command < kFirstColourCommand + kSkinCount) {
            OnSkinButton(command);
            return 1;
        }
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

// A box shown while the skin changes lets the chooser lose activation, and
// so close and be deleted, before ChangeSkin returns.
void CSkinSelectionWnd::OnSkinButton(int command) {
    const QPointer<CSkinSelectionWnd> self(this);
    const platform::WindowHandle window = GetWindowHandle();
    ChangeSkin(SkinNameOf(command - kFirstColourCommand));
    if (self)
        platform::postMessage(window, platform::WM_CLOSE);
}

void CSkinSelectionWnd::changeEvent(QEvent* event) {
    CJSkinFrameWnd::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
}

// Escape leaves the chooser as a click elsewhere does: closed, no change.
void CSkinSelectionWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
        return;
    }
    CJSkinFrameWnd::keyPressEvent(event);
}

// The pointer stays an arrow wherever it is over the chooser.
void CSkinSelectionWnd::mouseMoveEvent(QMouseEvent* event) {
    CJSkinFrameWnd::mouseMoveEvent(event);
    setCursor(Qt::ArrowCursor);
}

// --- Applying a skin ---

// Everything after a box works on copies: the chooser may be gone by then.
void CSkinSelectionWnd::ChangeSkin(const QString& skinName) {
    if (skinName == m_currentSkin)
        return;
    const SkinChangeTargets targets = m_targets;
    const QString previousSkin = m_currentSkin;
    const std::uint32_t ownSlot = GetWindowHandle().slot();
    CJSkinFrameWnd* mainWindow = targets.mainWindow.data();
    if (mainWindow == nullptr)
        return;
    const QString folder = SkinFolder(skinName);
    if (!QDir(folder).exists()) {
        showSkinError(mainWindow,
                      QString::fromUtf8(kMissingFolderText).arg(folder + QStringLiteral("\r\n")));
        return;
    }
    const CIniWriter settings(targets.configFilePath);
    settings.WriteString(kAppInfo, kSkinNameKey, skinName);

    QString errorText;
    mainWindow->setUpdatesEnabled(false);
    const bool skinned = mainWindow->InitializeSkin(skinName, errorText, nullptr, false);
    mainWindow->setUpdatesEnabled(true);
    if (!skinned) {
        mainWindow->update();
        ShowSkinErrorBox(mainWindow, errorText);
        settings.WriteString(kAppInfo, kSkinNameKey, previousSkin);
        return;
    }
    if (CQuarrowMessengerApp::Instance().GetLoginState() == CQuarrowMessengerApp::kLoggedIn) {
        mainWindow->update();
        tellOtherWindows(targets, ownSlot);
        return;
    }
    // Logged out only the main window and its login page show a skin.
    mainWindow->repaint();
    if (QWidget* loginPage = targets.loginPage.data())
        loginPage->repaint();
}
