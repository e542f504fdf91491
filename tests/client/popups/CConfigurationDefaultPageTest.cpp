// The general options page under the offscreen platform: what it shows from
// a settings file and the registry's server list, when it counts as changed,
// what it writes and hands to the main window, the start-at-login entry at
// the click, and the connection test against the local messenger server, a
// listener that never greets and a closed port, with the page answering
// while a test runs.

#include <ostream>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/popups/CConfigurationDefaultPage.h"
#include "client/popups/GeneralOptionsTarget.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "core/ClientSettings.h"
#include "platform/Folders.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedPrompt.h"
#include "skin/CComboCompletion.h"
#include "tests/client/popups/OptionsSettingsFile.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/support/FreePort.h"
#include "tests/support/PicturePath.h"
#include "tests/support/ScopedEnv.h"

namespace {

using Page = CConfigurationDefaultPage;

constexpr int kWaitMs = 20000;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int row = 0; row < box.count(); ++row)
        items.append(box.itemText(row));
    return items;
}

// Records what a save hands to the main window, in order.
class RecordingTarget final : public GeneralOptionsTarget {
public:
    RecordingTarget() { Install(this); }
    ~RecordingTarget() override { Install(nullptr); }
    void StartIdleTimer() override { calls.append(QStringLiteral("idle")); }
    void SetUserSortMethod(bool onlineFirst) override {
        calls.append(QStringLiteral("sort %1").arg(onlineFirst ? 1 : 0));
    }
    void LoadLoginOptions() override { calls.append(QStringLiteral("login")); }
    void UpdateWindowStyle(int transparency) override {
        calls.append(QStringLiteral("style %1").arg(transparency));
    }
    QStringList calls;
};

class PageFixture {
public:
    PageFixture() {
        platform::RegistryStore::setUserStorePath(folder.filePath(QStringLiteral("registry.ini")));
        platform::setPrompt(&prompt);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
    }
    ~PageFixture() {
        page.reset();
        platform::setPrompt(nullptr);
        platform::RegistryStore::setUserStorePath(QString());
        CDBEmulator::Instance().Clear();
    }

    // The lines of "MessengerAppInfo", then those of "MessengerServerInfo".
    bool open(const QStringList& appLines, const QStringList& serverLines = {}) {
        if (!folder.isValid() || !settings.isValid())
            return false;
        QStringList lines = appLines;
        lines << QStringLiteral("[MessengerServerInfo]") << serverLines;
        if (!settings.write(lines))
            return false;
        page = std::make_unique<Page>();
        page->OnInitialUpdate();
        page->show();
        page->activateWindow();
        return QTest::qWaitForWindowActive(page.get());
    }
    QString stored(const char* section, const char* key) const {
        return CIniReader(settings.path())
            .GetString(QString::fromLatin1(section), QString::fromLatin1(key),
                       QStringLiteral("<absent>"));
    }
    QString app(const char* key) const { return stored("MessengerAppInfo", key); }
    QString server(const char* key) const { return stored("MessengerServerInfo", key); }
    void click(QWidget& widget) const {
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(5, 5));
    }
    void type(QLineEdit& edit, const QString& text) const {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, text);
    }
    // Picks an item with the keyboard, as the user does: the first item,
    // then down to the row.
    void choose(QComboBox& box, int row) const {
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Home);
        for (int step = 0; step < row; ++step)
            QTest::keyClick(&box, Qt::Key_Down);
    }
    // Drags the slider's thumb to its right end and lets it go.
    void dragToEnd(QSlider& slider) const {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option,
                                                            QStyle::SC_SliderHandle, &slider);
        QTest::mousePress(&slider, Qt::LeftButton, {}, handle.center());
        QMouseEvent move(QEvent::MouseMove, QPointF(slider.width() + 20, handle.center().y()),
                         slider.mapToGlobal(QPointF(slider.width() + 20, handle.center().y())),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&slider, &move);
        QTest::mouseRelease(&slider, Qt::LeftButton, {},
                            QPoint(slider.width() - 1, handle.center().y()));
    }

    QTemporaryDir folder;
    OptionsSettingsFile settings;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<Page> page;
};

const QStringList kFullApp = {
    QStringLiteral("AUTO_LOGIN=1"),         QStringLiteral("AUTO_EXECUTE=True"),
    QStringLiteral("USER_DBLCLK_ACTION=F"), QStringLiteral("USER_SORT_METHOD=1"),
    QStringLiteral("HOOK_TIME=15"),         QStringLiteral("RECONNECT_COUNT=2"),
    QStringLiteral("TRANSPARENT=120"),
};
const QStringList kFullServer = {QStringLiteral("SERVER=10.0.0.1"),
                                 QStringLiteral("SUB_SERVER=10.0.0.2"),
                                 QStringLiteral("PORT=16000")};

struct LoadCase {
    const char* label;
    QStringList app;
    QStringList server;
    bool sms;
    bool autoLogin;
    bool autoExecute;
    bool loginBoxesEnabled;
    QString action;  // the shown double-click item, empty for none
    bool onlineFirst;
    QString hookTime;
    QString port;
    QString reconnect;  // the shown reconnect item
    int transparency;
    bool modified;
};

void PrintTo(const LoadCase& value, std::ostream* out) {
    *out << value.label;
}

class DefaultPageLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(DefaultPageLoad, ShowsTheStoredValuesAndComparesWithThem) {
    const LoadCase& c = GetParam();
    if (c.sms)
        ASSERT_TRUE(CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_SMS:Y")));
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(c.app, c.server));
    Page& page = *fixture.page;
    EXPECT_EQ(page.CheckBox(Page::kIdAutoLogin).isChecked(), c.autoLogin);
    EXPECT_EQ(page.CheckBox(Page::kIdAutoExecute).isChecked(), c.autoExecute);
    EXPECT_EQ(page.CheckBox(Page::kIdAutoLogin).isEnabled(), c.loginBoxesEnabled);
    EXPECT_EQ(page.CheckBox(Page::kIdAutoExecute).isEnabled(), c.loginBoxesEnabled);
    EXPECT_EQ(page.DoubleClickBox().currentText(), c.action);
    EXPECT_EQ(page.DoubleClickBox().count(), c.sms ? 5 : 4);
    EXPECT_EQ(page.SortButton(Page::kIdSortOnlineFirst).isChecked(), c.onlineFirst);
    EXPECT_EQ(page.SortButton(Page::kIdSortDefault).isChecked(), !c.onlineFirst);
    EXPECT_EQ(page.Edit(Page::kIdHookTime).text(), c.hookTime);
    EXPECT_EQ(page.Edit(Page::kIdPort).text(), c.port);
    EXPECT_EQ(page.ReconnectBox().currentText(), c.reconnect);
    EXPECT_TRUE(page.ReconnectBox().isVisible());
    EXPECT_EQ(page.TransparencySlider().value(), c.transparency);
    EXPECT_EQ(page.TransparencySlider().maximum(), 250);
    EXPECT_EQ(page.IsModified(), c.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DefaultPageLoad,
    testing::Values(
        // The port and away time show their defaults, so they differ from
        // the absent keys.
        LoadCase{"EmptyFile", {}, {}, false, false, false, true, Utf8("대화 하기"), false,
                 QStringLiteral("10"), QStringLiteral("15000"), Utf8("연결될 때 까지"), 0, true},
        LoadCase{"EveryKeyStored", kFullApp, kFullServer, false, true, true, true,
                 Utf8("파일 보내기"), true, QStringLiteral("15"), QStringLiteral("16000"),
                 Utf8("3회"), 120, false},
        // "True" and "true" tick the automatic login as the login page reads
        // them; other spellings do not.
        LoadCase{"AutoLoginTrue",
                 {QStringLiteral("AUTO_LOGIN=True"), QStringLiteral("HOOK_TIME=10")},
                 {QStringLiteral("PORT=15000")}, false, true, false, true, Utf8("대화 하기"),
                 false, QStringLiteral("10"), QStringLiteral("15000"), Utf8("연결될 때 까지"), 0,
                 false},
        LoadCase{"AutoLoginYes",
                 {QStringLiteral("AUTO_LOGIN=yes"), QStringLiteral("HOOK_TIME=10")},
                 {QStringLiteral("PORT=15000")}, false, false, false, true, Utf8("대화 하기"),
                 false, QStringLiteral("10"), QStringLiteral("15000"), Utf8("연결될 때 까지"), 0,
                 false},
        // An SMS action the server does not allow leaves no selection, which
        // a save would write as chat.
        LoadCase{"SmsRefused",
                 {QStringLiteral("USER_DBLCLK_ACTION=S"), QStringLiteral("HOOK_TIME=10"),
                  QStringLiteral("RECONNECT_COUNT=5")},
                 {QStringLiteral("PORT=15000")}, false, false, false, true, QString(), false,
                 QStringLiteral("10"), QStringLiteral("15000"), Utf8("10회"), 0, true},
        LoadCase{"SmsAllowed",
                 {QStringLiteral("USER_DBLCLK_ACTION=S"), QStringLiteral("HOOK_TIME=10"),
                  QStringLiteral("RECONNECT_COUNT=1"), QStringLiteral("TRANSPARENT=abc")},
                 {QStringLiteral("PORT=15000")}, true, false, false, true,
                 Utf8("문자(SMS) 보내기"), false, QStringLiteral("10"), QStringLiteral("15000"),
                 Utf8("1회"), 0, true},
        // An unknown action shows the chat item, which differs from it; an
        // unknown sort method never counts as changed.
        LoadCase{"UnknownActionAndSort",
                 {QStringLiteral("USER_DBLCLK_ACTION=X"), QStringLiteral("USER_SORT_METHOD=7"),
                  QStringLiteral("HOOK_TIME=10"), QStringLiteral("TRANSPARENT=0")},
                 {QStringLiteral("PORT=15000")}, false, false, false, true, Utf8("대화 하기"),
                 false, QStringLiteral("10"), QStringLiteral("15000"), Utf8("연결될 때 까지"), 0,
                 true},
        // Single sign-on clears and locks both boxes.
        LoadCase{"SingleSignOn",
                 {QStringLiteral("USE_SSO=Y"), QStringLiteral("AUTO_LOGIN=1"),
                  QStringLiteral("AUTO_EXECUTE=True"), QStringLiteral("HOOK_TIME=10")},
                 {QStringLiteral("PORT=15000")}, false, false, false, false, Utf8("대화 하기"),
                 false, QStringLiteral("10"), QStringLiteral("15000"), Utf8("연결될 때 까지"), 0,
                 true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

struct ServerListCase {
    const char* label;
    QString registry;  // "ServerList" before the load, null for absent
    QStringList server;
    QStringList items;
    QString registryAfter;
};

void PrintTo(const ServerListCase& value, std::ostream* out) {
    *out << value.label;
}

class DefaultPageServerList : public testing::TestWithParam<ServerListCase> {};

TEST_P(DefaultPageServerList, FillsBothBoxesFromTheRegistryOrTheStoredServers) {
    const ServerListCase& c = GetParam();
    PageFixture fixture;
    if (!c.registry.isNull())
        ASSERT_TRUE(CRegistry::SetValue(QStringLiteral("ServerList"), c.registry));
    ASSERT_TRUE(fixture.open({}, c.server));
    for (int id : {Page::kIdServer, Page::kIdSubServer})
        EXPECT_EQ(Items(fixture.page->ServerBox(id)), c.items) << id;
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("ServerList")), c.registryAfter);
    EXPECT_EQ(fixture.page->ServerBox(Page::kIdServer).currentText(),
              CIniReader(fixture.settings.path())
                  .GetString(QStringLiteral("MessengerServerInfo"), QStringLiteral("SERVER"), {}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DefaultPageServerList,
    testing::Values(
        ServerListCase{"RepeatsAndEmptyPiecesDropped", QStringLiteral("B\tA\t\tA\t"),
                       {QStringLiteral("SERVER=C")}, {QStringLiteral("A"), QStringLiteral("B")},
                       QStringLiteral("B\tA\t\tA\t")},
        ServerListCase{"NoListTakesTheStoredServer", QString(), {QStringLiteral("SERVER=A")},
                       {QStringLiteral("A")}, QStringLiteral("A\t")},
        ServerListCase{"NoListTakesBothServers", QString(),
                       {QStringLiteral("SERVER=10.0.0.9"), QStringLiteral("SUB_SERVER=10.0.0.1")},
                       {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.9")},
                       QStringLiteral("10.0.0.9\t10.0.0.1\t")},
        ServerListCase{"NothingAnywhere", QString(), {}, {}, QString()}),
    [](const testing::TestParamInfo<ServerListCase>& info) {
        return std::string(info.param.label);
    });

struct SaveCase {
    const char* label;
    std::function<void(PageFixture&)> change;
    const char* section;
    const char* key;
    QString stored;
};

void PrintTo(const SaveCase& value, std::ostream* out) {
    *out << value.label;
}

class DefaultPageSave : public testing::TestWithParam<SaveCase> {};

TEST_P(DefaultPageSave, WritesEachKeyAsItIsStored) {
    const SaveCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(kFullApp, kFullServer));
    ASSERT_FALSE(fixture.page->IsModified());
    int notices = 0;
    fixture.page->SetModifiedHandler([&] { ++notices; });
    c.change(fixture);
    EXPECT_GE(notices, 1);
    EXPECT_TRUE(fixture.page->IsModified());
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(fixture.stored(c.section, c.key), c.stored);
    EXPECT_FALSE(fixture.page->IsModified());
    EXPECT_TRUE(fixture.prompt.requests().isEmpty());
}

Page& P(PageFixture& f) {
    return *f.page;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DefaultPageSave,
    testing::Values(
        SaveCase{"AutoLoginOff", [](PageFixture& f) { f.click(P(f).CheckBox(Page::kIdAutoLogin)); },
                 "MessengerAppInfo", "AUTO_LOGIN", QStringLiteral("0")},
        SaveCase{"AutoExecuteOff",
                 [](PageFixture& f) { f.click(P(f).CheckBox(Page::kIdAutoExecute)); },
                 "MessengerAppInfo", "AUTO_EXECUTE", QStringLiteral("False")},
        SaveCase{"SortDefault",
                 [](PageFixture& f) { f.click(P(f).SortButton(Page::kIdSortDefault)); },
                 "MessengerAppInfo", "USER_SORT_METHOD", QStringLiteral("0")},
        SaveCase{"ActionNote", [](PageFixture& f) { f.choose(P(f).DoubleClickBox(), 1); },
                 "MessengerAppInfo", "USER_DBLCLK_ACTION", QStringLiteral("M")},
        SaveCase{"ActionPhone", [](PageFixture& f) { f.choose(P(f).DoubleClickBox(), 3); },
                 "MessengerAppInfo", "USER_DBLCLK_ACTION", QStringLiteral("P")},
        SaveCase{"TenTimes", [](PageFixture& f) { f.choose(P(f).ReconnectBox(), 4); },
                 "MessengerAppInfo", "RECONNECT_COUNT", QStringLiteral("5")},
        SaveCase{"UntilConnected", [](PageFixture& f) { f.choose(P(f).ReconnectBox(), 5); },
                 "MessengerAppInfo", "RECONNECT_COUNT", QStringLiteral("0")},
        SaveCase{"OneTime", [](PageFixture& f) { f.choose(P(f).ReconnectBox(), 0); },
                 "MessengerAppInfo", "RECONNECT_COUNT", QStringLiteral("1")},
        SaveCase{"HookTime",
                 [](PageFixture& f) { f.type(P(f).Edit(Page::kIdHookTime), QStringLiteral("030")); },
                 "MessengerAppInfo", "HOOK_TIME", QStringLiteral("030")},
        SaveCase{"Port",
                 [](PageFixture& f) { f.type(P(f).Edit(Page::kIdPort), QStringLiteral("8080")); },
                 "MessengerServerInfo", "PORT", QStringLiteral("8080")},
        // Port and servers are written as they stand, even empty.
        SaveCase{"EmptyPort", [](PageFixture& f) { f.type(P(f).Edit(Page::kIdPort), QString()); },
                 "MessengerServerInfo", "PORT", QString()},
        SaveCase{"Server",
                 [](PageFixture& f) {
                     f.type(*P(f).ServerBox(Page::kIdServer).lineEdit(),
                            QStringLiteral("192.168.7.7"));
                 },
                 "MessengerServerInfo", "SERVER", QStringLiteral("192.168.7.7")},
        SaveCase{"SubServer",
                 [](PageFixture& f) {
                     f.type(*P(f).ServerBox(Page::kIdSubServer).lineEdit(), QStringLiteral("h"));
                 },
                 "MessengerServerInfo", "SUB_SERVER", QStringLiteral("h")},
        SaveCase{"Transparency",
                 [](PageFixture& f) { f.dragToEnd(P(f).TransparencySlider()); },
                 "MessengerAppInfo", "TRANSPARENT", QStringLiteral("250")}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.label); });

TEST(DefaultPageSaveAll, WritesEveryKeyOfAnEmptyFileAndTellsTheMainWindowInOrder) {
    PageFixture fixture;
    RecordingTarget target;
    ASSERT_TRUE(fixture.open({}));
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_TRUE(fixture.prompt.requests().isEmpty());
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } expected[] = {
        {"MessengerServerInfo", "SERVER", ""},      {"MessengerServerInfo", "SUB_SERVER", ""},
        {"MessengerServerInfo", "PORT", "15000"},   {"MessengerAppInfo", "HOOK_TIME", "10"},
        {"MessengerAppInfo", "AUTO_EXECUTE", "False"}, {"MessengerAppInfo", "AUTO_LOGIN", "0"},
        {"MessengerAppInfo", "USER_SORT_METHOD", "0"}, {"MessengerAppInfo", "RECONNECT_COUNT", "0"},
        {"MessengerAppInfo", "USER_DBLCLK_ACTION", "C"}, {"MessengerAppInfo", "TRANSPARENT", "0"},
    };
    for (const auto& key : expected)
        EXPECT_EQ(fixture.stored(key.section, key.key), QString::fromLatin1(key.value)) << key.key;
    // Both server texts were empty and no item: one empty entry, which the
    // next load drops.
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("ServerList")), QStringLiteral("\t"));
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("idle"), QStringLiteral("sort 0"),
                                         QStringLiteral("login"), QStringLiteral("style 0")}));
    EXPECT_FALSE(fixture.page->IsModified());
}

TEST(DefaultPageSaveAll, HandsTheSortAndTheTransparencyToTheMainWindow) {
    PageFixture fixture;
    RecordingTarget target;
    ASSERT_TRUE(fixture.open(kFullApp, kFullServer));
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("idle"), QStringLiteral("sort 1"),
                                         QStringLiteral("login"), QStringLiteral("style 120")}));
}

TEST(DefaultPageSaveAll, ANewServerTextJoinsBothListsAndTheRegistry) {
    PageFixture fixture;
    ASSERT_TRUE(CRegistry::SetValue(QStringLiteral("ServerList"), QStringLiteral("b\tA\t")));
    ASSERT_TRUE(fixture.open(kFullApp, {QStringLiteral("SERVER=A"), QStringLiteral("SUB_SERVER=b"),
                                        QStringLiteral("PORT=16000")}));
    fixture.type(*fixture.page->ServerBox(Page::kIdSubServer).lineEdit(), QStringLiteral("C"));
    ASSERT_TRUE(fixture.page->Save());
    const QStringList items = {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C")};
    EXPECT_EQ(Items(fixture.page->ServerBox(Page::kIdServer)), items);
    EXPECT_EQ(Items(fixture.page->ServerBox(Page::kIdSubServer)), items);
    EXPECT_EQ(fixture.page->ServerBox(Page::kIdSubServer).currentText(), QStringLiteral("C"));
    EXPECT_EQ(fixture.page->ServerBox(Page::kIdServer).currentText(), QStringLiteral("A"));
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("ServerList")), QStringLiteral("A\tb\tC\t"));

    // Known texts leave the registry as it is.
    ASSERT_TRUE(CRegistry::SetValue(QStringLiteral("ServerList"), QStringLiteral("kept")));
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("ServerList")), QStringLiteral("kept"));
}

TEST(DefaultPageSaveAll, AnSmsActionTheServerRefusesIsSavedAsChat) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("USER_DBLCLK_ACTION=S")}));
    ASSERT_EQ(fixture.page->DoubleClickBox().currentIndex(), -1);
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(fixture.app("USER_DBLCLK_ACTION"), QStringLiteral("C"));
}

TEST(DefaultPageSaveAll, SingleSignOnSavesBothSwitchesOff) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("USE_SSO=Y"), QStringLiteral("AUTO_LOGIN=1"),
                              QStringLiteral("AUTO_EXECUTE=True")}));
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(fixture.app("AUTO_LOGIN"), QStringLiteral("0"));
    EXPECT_EQ(fixture.app("AUTO_EXECUTE"), QStringLiteral("False"));
}

// Logged in, the server's word on single sign-on counts, not the file's.
TEST(DefaultPageSingleSignOn, LoggedInTheServerConfigurationDecides) {
    const struct {
        const char* server;
        const char* file;
        bool enabled;
    } cases[] = {{"Y", "N", false}, {"N", "Y", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        PageFixture fixture;
        ASSERT_TRUE(CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_SSO:") +
                                                                 QLatin1String(c.server)));
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
        const bool opened = fixture.open({QStringLiteral("USE_SSO=") + QLatin1String(c.file),
                                          QStringLiteral("AUTO_LOGIN=1")});
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        ASSERT_TRUE(opened);
        EXPECT_EQ(fixture.page->CheckBox(Page::kIdAutoLogin).isEnabled(), c.enabled);
        EXPECT_EQ(fixture.page->CheckBox(Page::kIdAutoLogin).isChecked(), c.enabled);
    }
}

struct HookTimeCase {
    const char* label;
    QString typed;
    bool told;
    QString stored;
};

void PrintTo(const HookTimeCase& value, std::ostream* out) {
    *out << value.label;
}

class DefaultPageHookTime : public testing::TestWithParam<HookTimeCase> {};

TEST_P(DefaultPageHookTime, BelowOneMinuteIsToldAndBecomesTen) {
    const HookTimeCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(kFullApp, kFullServer));
    fixture.type(fixture.page->Edit(Page::kIdHookTime), c.typed);
    // The save goes on after the message.
    EXPECT_TRUE(fixture.page->Save());
    const QList<platform::PromptRequest> told = fixture.prompt.requests();
    ASSERT_EQ(told.size(), c.told ? 1 : 0);
    if (c.told) {
        EXPECT_EQ(told[0].text, Utf8("자리 비움은 '0' 이하로 설정 하실 수 없습니다. 기본값 "
                                     "'10'으로 자동 설정합니다."));
        EXPECT_EQ(told[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(told[0].caption, QStringLiteral("Tessaly"));
    }
    EXPECT_EQ(fixture.app("HOOK_TIME"), c.stored);
    EXPECT_EQ(fixture.page->Edit(Page::kIdHookTime).text(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Minutes, DefaultPageHookTime,
    testing::Values(HookTimeCase{"Zero", QStringLiteral("0"), true, QStringLiteral("10")},
                    HookTimeCase{"Empty", QString(), true, QStringLiteral("10")},
                    HookTimeCase{"Zeros", QStringLiteral("000"), true, QStringLiteral("10")},
                    HookTimeCase{"One", QStringLiteral("1"), false, QStringLiteral("1")},
                    HookTimeCase{"Large", QStringLiteral("600"), false, QStringLiteral("600")}),
    [](const testing::TestParamInfo<HookTimeCase>& info) { return std::string(info.param.label); });

TEST(DefaultPageAutoLogin, WhatThePageSavesTheLoginReaderReadsAndTheReverse) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("AUTO_LOGIN=0")}));
    QCheckBox& box = fixture.page->CheckBox(Page::kIdAutoLogin);
    for (bool ticked : {true, false, true}) {
        fixture.click(box);
        ASSERT_EQ(box.isChecked(), ticked);
        ASSERT_TRUE(fixture.page->Save());
        EXPECT_EQ(fixture.app("AUTO_LOGIN"), ticked ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(IsLoginFlagOn(fixture.app("AUTO_LOGIN")), ticked);
    }
    // What the login page may have written is what the page shows next.
    for (const char* value : {"1", "True", "true", "0", "False"}) {
        ASSERT_TRUE(CIniWriter(fixture.settings.path())
                        .WriteString(QStringLiteral("MessengerAppInfo"),
                                     QStringLiteral("AUTO_LOGIN"), QString::fromLatin1(value)));
        Page again;
        again.OnInitialUpdate();
        EXPECT_EQ(again.CheckBox(Page::kIdAutoLogin).isChecked(),
                  IsLoginFlagOn(QString::fromLatin1(value)))
            << value;
    }
}

// The entry the desktop starts at login, in a configuration folder of the
// test's own.
class DefaultPageAutoExecute : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(config.isValid()); }
    QString entry() const {
        return platform::Folders::configFolder() + QStringLiteral("autostart/Tessaly.desktop");
    }

    QTemporaryDir config;
    testsupport::ScopedEnv home{"XDG_CONFIG_HOME", QFile::encodeName(config.path())};
    PageFixture fixture;
};

TEST_F(DefaultPageAutoExecute, TheClickMakesAndRemovesTheEntryAtOnce) {
    ASSERT_TRUE(fixture.open({QStringLiteral("AUTO_EXECUTE=False"), QStringLiteral("HOOK_TIME=10")},
                             {QStringLiteral("PORT=15000")}));
    ASSERT_TRUE(entry().startsWith(config.path()));
    ASSERT_FALSE(fixture.page->IsModified());
    QCheckBox& box = fixture.page->CheckBox(Page::kIdAutoExecute);
    int notices = 0;
    fixture.page->SetModifiedHandler([&] { ++notices; });

    fixture.click(box);
    QFile file(entry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("launcher")) << text.constData();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(fixture.page->IsModified());
    // The setting itself waits for Save.
    EXPECT_EQ(fixture.app("AUTO_EXECUTE"), QStringLiteral("False"));

    fixture.click(box);
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_EQ(notices, 2);
    EXPECT_FALSE(fixture.page->IsModified());
}

TEST_F(DefaultPageAutoExecute, SingleSignOnLeavesTheEntryAlone) {
    ASSERT_TRUE(fixture.open({QStringLiteral("USE_SSO=Y"), QStringLiteral("AUTO_EXECUTE=True")}));
    QDir().mkpath(QFileInfo(entry()).path());
    QFile file(entry());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QCheckBox& box = fixture.page->CheckBox(Page::kIdAutoExecute);
    fixture.click(box);
    EXPECT_FALSE(box.isChecked());
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_TRUE(QFile::exists(entry()));
}

// A listener that takes connections and never says a word.
class SilentListener {
public:
    bool listen() { return server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return server.serverPort(); }
    QTcpServer server;
};

class DefaultPageConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        messengerserver::Organisation organisation;
        messenger = std::make_unique<messengerserver::MessengerServer>(std::move(organisation));
        ASSERT_TRUE(messenger->listen(0));
        ASSERT_TRUE(silent.listen());
        closedPort = testsupport::FreePort();
        ASSERT_NE(closedPort, 0);
    }
    // Fills the page, clicks the test and waits for its end.
    void run(const QString& server1, const QString& server2, quint16 port) {
        ASSERT_TRUE(fixture.open({}, {QStringLiteral("PORT=%1").arg(port)}));
        fixture.type(*fixture.page->ServerBox(Page::kIdServer).lineEdit(), server1);
        fixture.type(*fixture.page->ServerBox(Page::kIdSubServer).lineEdit(), server2);
        QTest::mouseClick(&fixture.page->TestButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.page->IsTesting(); }, kWaitMs));
        EXPECT_TRUE(fixture.page->TestButton().isEnabled());
    }
    QStringList texts() const {
        QStringList all;
        for (const platform::PromptRequest& request : fixture.prompt.requests())
            all.append(request.text);
        return all;
    }

    PageFixture fixture;
    std::unique_ptr<messengerserver::MessengerServer> messenger;
    SilentListener silent;
    quint16 closedPort = 0;
};

const QString kLoopback = QStringLiteral("127.0.0.1");

QString Failure(int server) {
    return Utf8("메신저 서버와의 연결이 실패하였습니다.\r\n\r\n메신저 서버 %1의 IP와 포트를 "
                "확인하여 주세요.")
        .arg(server);
}

QString Success(int server) {
    return Utf8("메신저 서버 %1와의 연결이 성공하였습니다.").arg(server);
}

TEST_F(DefaultPageConnectionTest, TheMessengerServerGreetsAndServerTwoIsTriedWithTheSamePort) {
    run(kLoopback, QStringLiteral("localhost"), messenger->port());
    EXPECT_EQ(texts(), (QStringList{Success(1), Success(2)}));
    const QList<platform::PromptRequest> told = fixture.prompt.requests();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0].icon, platform::PromptIcon::Information);
    EXPECT_EQ(told[0].caption, QStringLiteral("Tessaly"));
    // One connection each, closed afterwards, with nothing sent on it.
    ASSERT_EQ(messenger->sessionCount(), 2);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !messenger->isOpen(0) && !messenger->isOpen(1); }, kWaitMs));
    EXPECT_TRUE(messenger->received(0).isEmpty());
    EXPECT_TRUE(messenger->received(1).isEmpty());
}

TEST_F(DefaultPageConnectionTest, AClosedPortFailsAndTheOtherServerIsStillTried) {
    run(kLoopback, QString(), closedPort);
    EXPECT_EQ(texts(), QStringList{Failure(1)});
    EXPECT_EQ(fixture.prompt.requests().value(0).icon, platform::PromptIcon::Error);
}

TEST_F(DefaultPageConnectionTest, OnlyServerTwoFilledInTriesServerTwoAlone) {
    run(QString(), kLoopback, messenger->port());
    EXPECT_EQ(texts(), QStringList{Success(2)});
}

TEST_F(DefaultPageConnectionTest, ANameThatIsNoHostFails) {
    run(QStringLiteral("no-such-host.invalid"), kLoopback, messenger->port());
    EXPECT_EQ(texts(), (QStringList{Failure(1), Success(2)}));
}

TEST_F(DefaultPageConnectionTest, AServerThatSaysSomethingElseFails) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    QObject::connect(&other, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = other.nextPendingConnection();
        socket->write("Hello?WhoRU?");
        socket->flush();
    });
    run(kLoopback, QString(), other.serverPort());
    EXPECT_EQ(texts(), QStringList{Failure(1)});
}

// A server that never greets keeps the test waiting for its read; the page
// meanwhile paints, takes typing and runs its timers, and a second click
// starts nothing.
TEST_F(DefaultPageConnectionTest, ASilentListenerFailsAfterTheReadWaitWithoutFreezingThePage) {
    ASSERT_TRUE(fixture.open({}, {QStringLiteral("PORT=%1").arg(silent.port())}));
    Page& page = *fixture.page;
    fixture.type(*page.ServerBox(Page::kIdServer).lineEdit(), kLoopback);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(&page.TestButton(), Qt::LeftButton);
    EXPECT_TRUE(page.IsTesting());
    EXPECT_FALSE(page.TestButton().isEnabled());
    page.OnTestConnection();

    bool timerRan = false;
    QTimer::singleShot(100, [&] { timerRan = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return timerRan; }, kWaitMs));
    EXPECT_TRUE(page.IsTesting());
    fixture.type(page.Edit(Page::kIdHookTime), QStringLiteral("42"));
    EXPECT_EQ(page.Edit(Page::kIdHookTime).text(), QStringLiteral("42"));
    EXPECT_FALSE(page.grab().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.server.hasPendingConnections(); }, kWaitMs));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsTesting(); }, kWaitMs));
    EXPECT_GE(clock.elapsed(), ServerConnectionCheck::kReceiveTimeoutMs);
    EXPECT_EQ(texts(), QStringList{Failure(1)});
    EXPECT_TRUE(page.TestButton().isEnabled());
}

TEST_F(DefaultPageConnectionTest, NoServerAtAllIsToldAndNoSocketIsMade) {
    run(QString(), QString(), messenger->port());
    EXPECT_EQ(texts(), QStringList{Utf8("서버 주소가 입력되지 않았습니다. 서버 주소를 입력하여 "
                                        "주세요.")});
    EXPECT_EQ(fixture.prompt.requests().value(0).icon, platform::PromptIcon::Error);
    EXPECT_EQ(messenger->sessionCount(), 0);
    EXPECT_TRUE(fixture.page->ServerBox(Page::kIdServer).hasFocus() ||
                fixture.page->ServerBox(Page::kIdServer).lineEdit()->hasFocus());
}

TEST(DefaultPageKeys, AltAndTheLabelsLetterFocusTheControlBesideIt) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(kFullApp, kFullServer));
    Page& page = *fixture.page;
    const struct {
        Qt::Key key;
        QWidget* control;
    } cases[] = {{Qt::Key_B, &page.ServerBox(Page::kIdSubServer)},
                 {Qt::Key_P, &page.Edit(Page::kIdPort)},
                 {Qt::Key_A, &page.ServerBox(Page::kIdServer)}};
    for (const auto& c : cases) {
        QTest::keyClick(&page, c.key, Qt::AltModifier);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused == c.control || (focused && focused->parentWidget() == c.control))
            << c.control->objectName().toStdString();
    }
}

TEST(DefaultPagePicture, DrawsEveryControlInsideThePageWithoutOverlaps) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(kFullApp, kFullServer));
    const QImage picture = fixture.page->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                               QStringLiteral("options-general.png"))));
    QList<QWidget*> shown;
    for (QWidget* child : fixture.page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !qobject_cast<QGroupBox*>(child))
            shown.append(child);
    for (QWidget* child : shown) {
        EXPECT_TRUE(fixture.page->rect().contains(child->geometry())) << child->objectName().toStdString();
        for (QWidget* other : shown)
            if (other != child && !QString(other->metaObject()->className()).contains("Frame"))
                EXPECT_FALSE(child->geometry().intersects(other->geometry()))
                    << child->objectName().toStdString() << " " << other->objectName().toStdString();
    }
    // The network section follows the away-time row, not the hidden row.
    const QRect hook = fixture.page->Edit(Page::kIdHookTime).geometry();
    const QRect hidden = fixture.page->Edit(Page::kIdStatusEdit).geometry();
    const QRect header =
        fixture.page->findChild<QWidget*>(QString::number(Page::kIdNetworkHeader))->geometry();
    EXPECT_FALSE(fixture.page->Edit(Page::kIdStatusEdit).isVisible());
    EXPECT_GT(header.top(), hook.bottom());
    EXPECT_LT(header.top(), hidden.bottom());
}

}  // namespace
