// The skin chooser under the offscreen platform, on the default skin in a
// program folder of the test's own (skins present as links to "01", or as
// empty folders): the marker of the skin in use, the buttons of missing
// skins, a choice with the setting written, the main window re-skinned and
// the client's windows told in their order (this program's and another's
// over the bus), the choice while logged out, the failures, closing when
// activation is lost, its drawing and the place beside its opener.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CSkinSelectionWnd.h"
#include "client/popups/PopupFactory.h"
#include "client/popups/PopupMessages.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientServices.h"
#include "core/ClientSettings.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ScriptedPrompt.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/CJSkinFrameWnd.h"
#include "tests/platform/OtherProgramEndpoint.h"

using platform::WindowHandle;

namespace {

constexpr int kWaitMs = 20000;
const QString kSkinErrorCaption = QStringLiteral("스킨 초기화 오류");

// The client's main window as the chooser re-skins it: a skinned frame of
// the test skin file that notes every skin it is given.
class SkinnedMainWindow : public CJSkinFrameWnd {
public:
    SkinnedMainWindow() : CJSkinFrameWnd(QStringLiteral("Test_MainWnd")) {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QStringList skinsGiven;

protected:
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override {
        skinsGiven.append(skinName);
        CSkinManager own;
        if (manager == nullptr) {
            if (!own.Open(skinName, QStringLiteral("SkinFrame.xml"), errorText))
                return false;
            manager = &own;
        }
        return CJSkinFrameWnd::InitializeSkinInner(skinName, errorText, manager, skipView);
    }
};

// The login page inside the main window: it counts how often it is drawn.
class CountingPage : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A window of this program that notes, in a log shared by the test's
// windows, when it hears of a new skin; the log shows the order of all.
class NoteTaker : public platform::MessageTarget {
public:
    NoteTaker(QString name, QStringList& log) : name_(std::move(name)), log_(log) {}
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == UM_SKIN_CHANGED && wParam == 0 && lParam == 0)
            log_.append(name_);
        return 0;
    }

private:
    QString name_;
    QStringList& log_;
};

// A top-level window of this program found by its title.
class TitledWindow : public QWidget {
public:
    TitledWindow(const QString& title, QStringList& log)
        : notes_(title, log), adapter_(*this, notes_, QStringLiteral("Test_Titled")) {
        setWindowTitle(title);
    }

private:
    NoteTaker notes_;
    platform::WindowAdapter adapter_;
};

// A chat window: not found by title but listed by the main view.
struct ChatWindow {
    ChatWindow(const QString& name, QStringList& log) : notes(name, log) {}
    NoteTaker notes;
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(notes);
};

struct ChatList : MainWindowServices {
    std::vector<WindowHandle> whisperWindows() override { return chats; }
    std::vector<WindowHandle> chats;
};

// The popups: a broadcast notes its place among the posted messages by a
// message of its own to the log.
class RecordingPopups final : public PopupFactory {
public:
    explicit RecordingPopups(QStringList& log) : marker_(QStringLiteral("popups"), log) {}
    void Initialize() override {}
    void CloseAll() override {}
    platform::WindowHandle ShowMessagePopup(const ReceivingItem&) override { return {}; }
    platform::WindowHandle ShowFilePopup(const ReceivingItem&) override { return {}; }
    WindowHandle ShowWhisperPopup(const QString&, WindowHandle) override { return {}; }
    WindowHandle ShowLoginPopup(const QString&, const QString&) override { return {}; }
    WindowHandle ShowSystemNotifyPopup(const SystemNotice&) override { return {}; }
    WindowHandle ShowNotifyEdPopup(const RelayedAlert&) override { return {}; }
    WindowHandle ShowGroupMessagePopup(const QString&, const QString&, bool) override { return {}; }
    WindowHandle ShowUpgradePopup() override { return {}; }
    bool IsUpgradePopupOpen() const override { return false; }
    WindowHandle ShowReadConfirmPopup(const QString&, const QString&) override { return {}; }
    WindowHandle ShowTextPopup(const QString&) override { return {}; }
    void PlayEventSound(int) override {}
    void BroadcastSkinChanged() override {
        ++broadcasts;
        platform::postMessage(markerWindow_.handle(), UM_SKIN_CHANGED, 0, 0);
    }
    int broadcasts = 0;

private:
    NoteTaker marker_;
    platform::WindowRegistration markerWindow_ =
        platform::MessageDispatcher::instance().registerTarget(marker_);
};

bool isMarkerColour(QRgb pixel) {
    return qRed(pixel) > 0xe0 && qGreen(pixel) > 0x90 && qGreen(pixel) < 0xc0 &&
           qBlue(pixel) < 0x50;
}

class SkinChooserTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(QDir(data.path()).mkdir(QStringLiteral("Skins")));
        ASSERT_NO_FATAL_FAILURE(addSkin("01"));
        platform::Folders::setProgramFolderOverride(data.path());
        platform::setPrompt(&prompts);
        ClientServices::install(&chatList);
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        mainWindow = std::make_unique<SkinnedMainWindow>();
        loginPage = new CountingPage(mainWindow.get());
        loginPage->setGeometry(10, 40, 100, 100);
        QString error;
        ASSERT_TRUE(mainWindow->InitializeSkin(QStringLiteral("01"), error, nullptr, false))
            << error.toStdString();
        mainWindow->skinsGiven.clear();
    }
    void TearDown() override {
        delete chooser.data();
        mainWindow.reset();
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
        platform::setPrompt(nullptr);
        platform::Folders::setProgramFolderOverride(QString());
    }

    // A skin folder that is a copy of the default skin.
    void addSkin(const char* name) {
        ASSERT_TRUE(QFile::link(kShippedSkins + QStringLiteral("01"),
                                data.filePath(QStringLiteral("Skins/") + QLatin1String(name))));
    }
    void addEmptySkin(const char* name) {
        ASSERT_TRUE(QDir(data.filePath(QStringLiteral("Skins"))).mkdir(QLatin1String(name)));
    }
    void setting(const char* section, const char* key, const QString& value) {
        CIniWriter(configPath).WriteString(section, key, value);
    }
    QString skinSetting() {
        return CIniReader(configPath)
            .GetString(QStringLiteral("MessengerAppInfo"), QStringLiteral("SKIN_NAME"),
                       QStringLiteral("absent"));
    }

    SkinChangeTargets targets() {
        SkinChangeTargets made;
        made.mainWindow = mainWindow.get();
        made.loginPage = loginPage;
        made.configFilePath = configPath;
        made.bus = bus.get();
        made.popups = &popups;
        return made;
    }
    // The chooser as its opener makes it: created, skinned with SKIN_NAME,
    // shown and active.
    void open() {
        chooser = new CSkinSelectionWnd(targets());
        ASSERT_TRUE(chooser->Create());
        QString error;
        ASSERT_TRUE(
            chooser->InitializeSkin(SkinNameSetting(CIniReader(configPath)), error, nullptr, false))
            << error.toStdString();
        chooser->show();
        chooser->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser.data()));
    }
    std::vector<int> visibleMarkers() const {
        std::vector<int> shown;
        for (int marker = 0; marker <= CSkinSelectionWnd::kOtherSkinMarker; ++marker)
            if (chooser->IsMarkerVisible(marker))
                shown.push_back(marker);
        return shown;
    }
    void waitUntilClosed() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.isNull(); }, kWaitMs));
    }

    // Read before the program folder moves to the test's.
    const QString kShippedSkins = platform::Folders::programFolder() + QStringLiteral("Skins/");
    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    platform::ScriptedPrompt prompts;
    QStringList log;
    ChatList chatList;
    RecordingPopups popups{log};
    std::unique_ptr<platform::ProgramBus> bus;
    std::unique_ptr<SkinnedMainWindow> mainWindow;
    QPointer<CountingPage> loginPage;
    QPointer<CSkinSelectionWnd> chooser;
};

TEST_F(SkinChooserTest, MarksTheSkinInUseAndNoOther) {
    struct Case {
        std::optional<QString> setting;
        QString current;
        int marker;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("01"), 0},
        {QString(), QStringLiteral("01"), 0},
        {QStringLiteral("01"), QStringLiteral("01"), 0},
        {QStringLiteral("05"), QStringLiteral("05"), 4},
        {QStringLiteral("09"), QStringLiteral("09"), 8},
        {QStringLiteral("12"), QStringLiteral("12"), CSkinSelectionWnd::kOtherSkinMarker},
        {QStringLiteral("1"), QStringLiteral("1"), CSkinSelectionWnd::kOtherSkinMarker},
    };
    // The chooser itself is drawn in the skin in use.
    for (const char* skin : {"05", "09", "12", "1"})
        ASSERT_NO_FATAL_FAILURE(addSkin(skin));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.value_or(QStringLiteral("(absent)")).toStdString());
        QFile::remove(configPath);
        if (c.setting)
            setting("MessengerAppInfo", "SKIN_NAME", *c.setting);
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(chooser->CurrentSkin(), c.current);
        EXPECT_EQ(visibleMarkers(), std::vector<int>{c.marker});
        EXPECT_TRUE(chooser->windowTitle().isEmpty());
        delete chooser.data();
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(SkinChooserTest, DisablesTheButtonsOfSkinsWithoutAFolder) {
    ASSERT_NO_FATAL_FAILURE(addSkin("03"));
    // A file of a skin's name is no skin folder.
    QFile file(data.filePath(QStringLiteral("Skins/05")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_NO_FATAL_FAILURE(open());
    std::vector<int> enabled;
    for (int index = 0; index < CSkinSelectionWnd::kSkinCount; ++index)
        if (chooser->ColourButton(index).isEnabled())
            enabled.push_back(index);
    EXPECT_EQ(enabled, (std::vector<int>{0, 2}));
}

TEST_F(SkinChooserTest, ChoosingTheSkinInUseChangesNothingAndCloses) {
    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("01"));
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    TitledWindow note(QStringLiteral("Send Note"), log);
    setting("OtherAppCaptionInfo", "SEND_MSG_DLG_CAPTION_TEXT", QStringLiteral("Send Note"));
    ASSERT_NO_FATAL_FAILURE(open());
    chooser->ColourButton(0).click();
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_TRUE(mainWindow->skinsGiven.isEmpty());
    EXPECT_EQ(skinSetting(), QStringLiteral("01"));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(popups.broadcasts, 0);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(SkinChooserTest, AChoiceReskinsTheMainWindowAndTellsTheClientsWindowsInOrder) {
    ASSERT_NO_FATAL_FAILURE(addSkin("03"));
    setting("OtherAppCaptionInfo", "SEND_MSG_DLG_CAPTION_TEXT", QStringLiteral("Send Note"));
    setting("OtherAppCaptionInfo", "SEND_FILE_DLG_CAPTION_TEXT", QStringLiteral("Send File"));
    // An empty caption names no window, the untitled one included.
    setting("OtherAppCaptionInfo", "RCV_FILE_DLG_CAPTION_TEXT", QString());
    setting("OtherAppCaptionInfo", "RCV_GROUP_MESSAGE_DLG_CAPTION_TEXT",
            QStringLiteral("Group In"));
    setting("OtherAppCaptionInfo", "LETTERWELL_CAPTION_TEXT", QStringLiteral("Letter Well"));
    setting("OtherAppCaptionInfo", "NOTIFY_ED_MSG_DLG_CAPTION_TEXT", QStringLiteral("Alert"));
    // Made in another order than they are told, titles in another case.
    TitledWindow alert(QStringLiteral("ALERT"), log);
    TitledWindow letterWell(QStringLiteral("letter well"), log);
    TitledWindow groupOut(QStringLiteral("동보 메시지 전송"), log);
    TitledWindow groupIn(QStringLiteral("Group In"), log);
    TitledWindow sendFile(QStringLiteral("send file"), log);
    TitledWindow sendNote(QStringLiteral("Send Note"), log);
    TitledWindow untitled(QString(), log);
    TitledWindow longer(QStringLiteral("Send Note 2"), log);
    // A child with a caption's title is no top-level window.
    auto* child = new TitledWindow(QStringLiteral("Send Note"), log);
    child->setParent(&longer);
    ChatWindow firstChat(QStringLiteral("chat 1"), log);
    ChatWindow secondChat(QStringLiteral("chat 2"), log);
    chatList.chats = {firstChat.registration.handle(), secondChat.registration.handle()};
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    ASSERT_NO_FATAL_FAILURE(open());

    chooser->ColourButton(2).click();
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() >= 9; }, kWaitMs));
    QTest::qWait(20);  // room for a message that should not come
    EXPECT_EQ(skinSetting(), QStringLiteral("03"));
    EXPECT_EQ(mainWindow->skinsGiven, QStringList{QStringLiteral("03")});
    EXPECT_TRUE(mainWindow->updatesEnabled());
    EXPECT_EQ(log, (QStringList{QStringLiteral("Send Note"), QStringLiteral("send file"),
                                QStringLiteral("동보 메시지 전송"), QStringLiteral("Group In"),
                                QStringLiteral("chat 1"), QStringLiteral("chat 2"),
                                QStringLiteral("letter well"), QStringLiteral("popups"),
                                QStringLiteral("ALERT")}));
    EXPECT_EQ(popups.broadcasts, 1);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(SkinChooserTest, WindowsOfOtherProgramsHearOfTheSkinThroughTheBus) {
    ASSERT_NO_FATAL_FAILURE(addSkin("02"));
    setting("OtherAppCaptionInfo", "LETTERWELL_CAPTION_TEXT", QStringLiteral("Letter Well"));
    const QString busFolder = data.filePath(QStringLiteral("run"));
    bus = std::make_unique<platform::ProgramBus>(busFolder, QStringLiteral("client"));
    ASSERT_TRUE(bus->isListening());
    platform::test::OtherProgramEndpoint other(busFolder + QStringLiteral("/bus-other"));
    ASSERT_TRUE(other.isListening());
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    ASSERT_NO_FATAL_FAILURE(open());
    const std::uint32_t ownSlot = chooser->GetWindowHandle().slot();
    const std::uint32_t otherSlot = ownSlot == 77 ? 78 : 77;
    const WindowHandle letterWell = WindowHandle::make(otherSlot, 1);
    const WindowHandle groupIn = WindowHandle::make(otherSlot, 2);
    other.add(letterWell, QStringLiteral("LETTER WELL"));
    other.add(WindowHandle::make(otherSlot, 3), QStringLiteral("Letter Well 2"));
    other.add(groupIn, QStringLiteral("동보 메시지 수신"));
    // Listed there but of this program's slot: this program's own windows
    // are looked at directly.
    other.add(WindowHandle::make(ownSlot, 0xFFFFF0), QStringLiteral("Letter Well"));

    chooser->ColourButton(1).click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.posted().size() >= 2; }, kWaitMs));
    QTest::qWait(100);  // room for a post that should not come
    // Posts to another program need not arrive in the order sent.
    std::vector<platform::test::OtherProgramEndpoint::Post> posted = other.posted();
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(posted, (std::vector<platform::test::OtherProgramEndpoint::Post>{
                          {letterWell, UM_SKIN_CHANGED}, {groupIn, UM_SKIN_CHANGED}}));
}

TEST_F(SkinChooserTest, LoggedOutOnlyTheMainWindowAndItsLoginPageTakeTheSkin) {
    ASSERT_NO_FATAL_FAILURE(addSkin("04"));
    setting("OtherAppCaptionInfo", "SEND_MSG_DLG_CAPTION_TEXT", QStringLiteral("Send Note"));
    TitledWindow sendNote(QStringLiteral("Send Note"), log);
    ChatWindow chat(QStringLiteral("chat"), log);
    chatList.chats = {chat.registration.handle()};
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
    ASSERT_NO_FATAL_FAILURE(open());
    const int paintsBefore = loginPage->paints;

    chooser->ColourButton(3).click();
    EXPECT_GT(loginPage->paints, paintsBefore) << "the login page is drawn at once";
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    QTest::qWait(20);  // room for a message that should not come
    EXPECT_EQ(skinSetting(), QStringLiteral("04"));
    EXPECT_EQ(mainWindow->skinsGiven, QStringList{QStringLiteral("04")});
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(popups.broadcasts, 0);
}

TEST_F(SkinChooserTest, ASkinWhoseFolderVanishedIsRefusedWithABox) {
    ASSERT_NO_FATAL_FAILURE(addSkin("06"));
    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("01"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(chooser->ColourButton(5).isEnabled());
    ASSERT_TRUE(QFile::remove(data.filePath(QStringLiteral("Skins/06"))));

    chooser->ColourButton(5).click();
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest box = prompts.requests().front();
    EXPECT_EQ(box.caption, kSkinErrorCaption);
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    EXPECT_EQ(box.owner, mainWindow.get());
    EXPECT_EQ(box.text, QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n") + data.path() +
                            QStringLiteral("/Skins/06/\r\n해당 스킨 폴더가 존재하지 않습니다."));
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_EQ(skinSetting(), QStringLiteral("01"));
    EXPECT_TRUE(mainWindow->skinsGiven.isEmpty());
}

TEST_F(SkinChooserTest, AMainWindowSkinThatFailsIsReportedAndTheSettingGoesBack) {
    ASSERT_NO_FATAL_FAILURE(addEmptySkin("07"));
    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("01"));
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    ChatWindow chat(QStringLiteral("chat"), log);
    chatList.chats = {chat.registration.handle()};
    ASSERT_NO_FATAL_FAILURE(open());

    chooser->ColourButton(6).click();
    EXPECT_EQ(mainWindow->skinsGiven, QStringList{QStringLiteral("07")});
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest box = prompts.requests().front();
    EXPECT_EQ(box.caption, kSkinErrorCaption);
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    EXPECT_EQ(box.owner, mainWindow.get());
    const QString lead = QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n");
    EXPECT_TRUE(box.text.startsWith(lead)) << box.text.toStdString();
    EXPECT_GT(box.text.size(), lead.size()) << "the box names the reason";
    EXPECT_EQ(skinSetting(), QStringLiteral("01"));
    EXPECT_TRUE(mainWindow->updatesEnabled());
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    QTest::qWait(20);  // room for a message that should not come
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(popups.broadcasts, 0);
}

TEST_F(SkinChooserTest, LosingActivationClosesItWithoutAChange) {
    ASSERT_NO_FATAL_FAILURE(addSkin("02"));
    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("02"));
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(chooser->isActiveWindow());

    mainWindow->activateWindow();
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_EQ(skinSetting(), QStringLiteral("02"));
    EXPECT_TRUE(mainWindow->skinsGiven.isEmpty());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(SkinChooserTest, EscapeClosesItWithoutAChange) {
    ASSERT_NO_FATAL_FAILURE(addSkin("02"));
    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("02"));
    ASSERT_NO_FATAL_FAILURE(open());
    // The key goes where the keyboard is, whichever of its buttons that is.
    QWidget* keyboard = QApplication::focusWidget();
    QTest::keyClick(keyboard != nullptr ? keyboard : chooser.data(), Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
    EXPECT_EQ(skinSetting(), QStringLiteral("02"));
    EXPECT_TRUE(mainWindow->skinsGiven.isEmpty());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(SkinChooserTest, ASkinFileThatCannotBeReadFailsAndTheChooserClosesItself) {
    ASSERT_NO_FATAL_FAILURE(addEmptySkin("08"));
    chooser = new CSkinSelectionWnd(targets());
    ASSERT_TRUE(chooser->Create());
    QString error;
    EXPECT_FALSE(chooser->InitializeSkin(QStringLiteral("08"), error, nullptr, false));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_NO_FATAL_FAILURE(waitUntilClosed());
}

TEST_F(SkinChooserTest, DrawsTheMarkerAroundTheButtonOfTheSkinInUse) {
    struct Case {
        const char* skin;
        QPoint markedPixel;
        std::vector<QPoint> unmarkedPixels;
    };
    // Left edges of the rings of skins 01, 02 and 05, and the bar of other skins.
    const QPoint ring01(7, 20), ring02(37, 20), ring05(37, 50), otherBar(50, 99);
    const Case cases[] = {
        {"01", ring01, {ring02, ring05, otherBar}},
        {"05", ring05, {ring01, ring02, otherBar}},
        {"12", otherBar, {ring01, ring02, ring05}},
    };
    for (const char* skin : {"05", "12"})
        ASSERT_NO_FATAL_FAILURE(addSkin(skin));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        setting("MessengerAppInfo", "SKIN_NAME", QString::fromLatin1(c.skin));
        ASSERT_NO_FATAL_FAILURE(open());
        const QImage image = chooser->grab().toImage();
        EXPECT_TRUE(isMarkerColour(image.pixel(c.markedPixel)));
        for (const QPoint& pixel : c.unmarkedPixels)
            EXPECT_FALSE(isMarkerColour(image.pixel(pixel))) << pixel.x() << "," << pixel.y();
        delete chooser.data();
    }
}

TEST_F(SkinChooserTest, OpensRightOfItsOpenerUnlessThatReachesTheScreensRightEdge) {
    struct Case {
        QRect beside;
        QPoint place;
    };
    const QSize window(102, 112);
    const Case cases[] = {
        {QRect(100, 50, 20, 18), QPoint(120, 50)},
        {QRect(677, 9, 20, 18), QPoint(697, 9)},  // ends one pixel short of the edge
        {QRect(678, 9, 20, 18), QPoint(576, 9)},  // it would reach the edge
        {QRect(760, 9, 20, 18), QPoint(658, 9)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSkinSelectionWnd::PlaceBeside(c.beside, window, 800), c.place) << c.beside.x();
    }
}

TEST_F(SkinChooserTest, IsAPaletteOfItsSkinsSizeAboveOtherWindows) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(chooser->size(), QSize(102, 112));
    EXPECT_TRUE(chooser->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(chooser->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(chooser->windowType(), Qt::Tool);
    for (int index = 0; index < CSkinSelectionWnd::kSkinCount; ++index) {
        const QRect button = chooser->ColourButton(index).geometry();
        EXPECT_EQ(button, QRect(10 + 30 * (index % 3), 10 + 30 * (index / 3), 22, 22)) << index;
    }
}

}  // namespace
