// The login page's window under the offscreen platform: skinned from the
// default skin, typed into with QTest, logging in against the local server.
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/LoginPageHost.h"
#include "client/mainwnd/LoginPagePasswordStore.h"
#include "controls/CSecureEditEx.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "skin/CSkinManager.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"

using namespace platform;
using messengerserver::MessengerServer;

namespace {

constexpr int kWaitMs = 20000;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class RecordingHost : public LoginPageHost {
public:
    bool isMainFrameCreated() const override { return true; }
    QRect activeLinkArea() const override { return linkArea; }
    void openHomePage() override { calls.append(QStringLiteral("home")); }
    void startFrameMove(const QPoint& point) override {
        calls.append(QStringLiteral("move"));
        movedFrom = point;
    }
    void minimiseMainWindow() override { calls.append(QStringLiteral("minimise")); }
    void closeMainWindow() override { calls.append(QStringLiteral("close")); }
    void showSystemMenu() override { calls.append(QStringLiteral("menu")); }
    void openSkinSelectionWindow(const QRect& beside) override {
        calls.append(QStringLiteral("skin"));
        skinBeside = beside;
    }
    QRect linkArea;
    QStringList calls;
    QPoint movedFrom;
    QRect skinBeside;
};

}  // namespace

class CLoginViewTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override {
        QString error;
        // The shipped skin lies beside the test program, so it opens before
        // the program folder moves to the temporary one.
        ASSERT_TRUE(skin.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        SetUpLocalServer();
        if (HasFatalFailure())
            return;
        CRegistry::SetValue(QStringLiteral("RecentlyUserId"), QString());
    }
    void TearDown() override {
        frame.reset();
        TearDownLocalServer();
    }

    // The page inside a stand-in frame whose client area starts below a
    // 30-pixel caption, as the main frame places it.
    CLoginView& makePage() {
        frame = std::make_unique<QWidget>();
        frame->resize(300, 560);
        page = new CLoginView(host, passwords, configPath, frame.get());
        page->setGeometry(0, 30, 300, 530);
        windows.login = page->handle();
        QString error;
        EXPECT_TRUE(page->InitializeSkin(QStringLiteral("01"), error, &skin))
            << error.toStdString();
        return *page;
    }
    void showPage() {
        frame->show();
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    template <class T>
    T& control(const char* name) {
        T* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QComboBox& idField() { return control<QComboBox>("mvlp_custom_login_id"); }
    CSecureEditEx& passwordField() { return control<CSecureEditEx>("mvlp_custom_login_password"); }
    QString status(int line) {
        return control<QLabel>(line == 1 ? "mvlp_static_status_text1" : "mvlp_static_status_text2")
            .text();
    }
    bool loggedIn() {
        return QTest::qWaitFor(
            [&] {
                return server->sessionOfUser(QStringLiteral("kimmj")) >= 0 &&
                       page->recentUserIds().contains(u"kimmj");
            },
            kWaitMs);
    }

    CSkinManager skin;
    RecordingHost host;
    std::unique_ptr<QWidget> frame;
    CLoginView* page = nullptr;
};

TEST_F(CLoginViewTest, TheDefaultSkinPlacesEveryControlAndPaintsThePage) {
    makePage();
    showPage();
    EXPECT_EQ(idField().geometry(), QRect(94, 212, 116, 22));
    EXPECT_EQ(passwordField().geometry(), QRect(94, 240, 116, 22));
    EXPECT_EQ(control<QWidget>("mvlp_btn_close").geometry(), QRect(300 - 6 - 20, 6, 20, 18));
    EXPECT_EQ(control<QWidget>("mvlp_static_status_text1").geometry(), QRect(20, 372, 260, 20));
    EXPECT_TRUE(idField().isVisible());
    EXPECT_FALSE(control<QWidget>("mvlp_link_relogin_cancel").isVisible());
    EXPECT_EQ(status(1), text("로그인 준비중입니다."));
    EXPECT_EQ(idField().font().pixelSize(), 12);
    EXPECT_EQ(idField().font().families().value(0), text("돋움"));

    const QImage picture = page->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(300, 530));
    EXPECT_TRUE(picture.save(data.filePath(QStringLiteral("login_page.png"))));
    // The sky-blue wash at the top, the white band round the inputs, the
    // product mark, and the title picture; an unpainted page would be one
    // colour.
    const QColor top = picture.pixelColor(5, 5);
    EXPECT_GT(top.blue(), top.red());
    EXPECT_EQ(picture.pixelColor(24, 330), QColor(0xff, 0xff, 0xff));
    EXPECT_NE(picture.pixelColor(150, 100), top) << "the product mark";
    EXPECT_NE(picture.pixelColor(75, 42), top) << "the title picture";
    EXPECT_NE(picture.pixelColor(230, 236), picture.pixelColor(24, 330)) << "the login button";
}

TEST_F(CLoginViewTest, TypingAndPressingEnterLogsInWithTheExactBytesOnTheWire) {
    QTemporaryDir logs;
    const QString logPath = logs.filePath(QStringLiteral("login.log"));
    CLogFile::Instance().Open(logPath, false);
    makePage();
    showPage();
    QTest::keyClicks(idField().lineEdit(), QStringLiteral("kimmj"));
    QTest::keyClick(idField().lineEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), &passwordField());
    QTest::keyClicks(&passwordField(), QStringLiteral("1234"));
    QTest::keyClick(&passwordField(), Qt::Key_Return);
    ASSERT_TRUE(loggedIn()) << status(1).toStdString();
    EXPECT_TRUE(server->received(0).startsWith("kimmj\t1234Password\t127.0.0.1\f"))
        << server->received(0).left(60).constData();
    EXPECT_TRUE(configBytes().contains("LAST_LOGIN_ID=kimmj"));
    CLogFile::Instance().Close();

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_GE(lines.count("[ LOGIN ] "), 3) << lines.constData();
    EXPECT_FALSE(lines.contains("1234"));
}

TEST_F(CLoginViewTest, TheServersRefusalsShowInTheStatusLines) {
    const struct {
        const char* id;
        const char* password;
        const char* first;
        const char* second;
    } cases[] = {
        {"kimmj", "wrong", "비밀번호가 일치하지 않습니다.",
         "비밀번호를 확인하여 다시 입력해 주세요."},
        {"nobody", "1234", "존재하지 않는 사용자입니다.", "아이디를 확인하여 다시 입력해 주세요."},
    };
    makePage();
    showPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        page->setUserId(QString::fromUtf8(c.id));
        page->setPassword(QString::fromUtf8(c.password));
        QTest::mouseClick(&control<QWidget>("mvlp_btn_submit"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                timers.advance(100);
                return status(1) == text(c.first);
            },
            kWaitMs))
            << status(1).toStdString();
        EXPECT_EQ(status(2), text(c.second));
        EXPECT_TRUE(passwordField().GetText().isEmpty());
        agent.Stop();
    }
}

TEST_F(CLoginViewTest, KeysMoveTheFocusAndThePasswordNeverReachesTheClipboard) {
    makePage();
    showPage();
    QClipboard& clipboard = *QApplication::clipboard();
    QTest::keyClicks(idField().lineEdit(), QStringLiteral("kimmj"));
    QTest::keyClick(idField().lineEdit(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), &passwordField());
    QTest::keyClicks(&passwordField(), QStringLiteral("secret"));

    clipboard.setText(QStringLiteral("before"));
    for (Qt::Key key : {Qt::Key_C, Qt::Key_X}) {
        passwordField().selectAll();
        QTest::keyClick(&passwordField(), key, Qt::ControlModifier);
        EXPECT_EQ(clipboard.text(), QStringLiteral("before")) << key;
        EXPECT_EQ(passwordField().GetText(), QStringLiteral("secret")) << key;
    }
    clipboard.setText(QStringLiteral("42"));
    QTest::keyClick(&passwordField(), Qt::Key_End);
    QTest::keyClick(&passwordField(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(passwordField().GetText(), QStringLiteral("secret42"));

    QTest::keyClick(&passwordField(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(idField().hasFocus());
    idField().lineEdit()->selectAll();
    QTest::keyClick(idField().lineEdit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), QStringLiteral("kimmj"));
    QTest::keyClick(idField().lineEdit(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(idField().currentText().isEmpty());
    QTest::keyClick(idField().lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(idField().currentText(), QStringLiteral("kimmj"));
}

TEST_F(CLoginViewTest, CheckingAutomaticLoginForcesAndLocksSavingThePassword) {
    makePage();
    showPage();
    auto& autoLogin = control<QAbstractButton>("mvlp_chk_auto_login");
    auto& savePassword = control<QAbstractButton>("mvlp_chk_save_password");
    ASSERT_FALSE(autoLogin.isChecked());
    ASSERT_FALSE(savePassword.isChecked());

    QTest::mouseClick(&autoLogin, Qt::LeftButton);
    EXPECT_TRUE(autoLogin.isChecked());
    EXPECT_TRUE(savePassword.isChecked());
    EXPECT_FALSE(savePassword.isEnabled());
    EXPECT_TRUE(configBytes().contains("AUTO_LOGIN=1"));
    EXPECT_TRUE(configBytes().contains("SAVE_PASSWORD=1"));

    QTest::mouseClick(&autoLogin, Qt::LeftButton);
    EXPECT_TRUE(savePassword.isEnabled());
    EXPECT_TRUE(savePassword.isChecked());
    EXPECT_TRUE(configBytes().contains("AUTO_LOGIN=0"));

    QTest::mouseClick(&savePassword, Qt::LeftButton);
    EXPECT_FALSE(savePassword.isChecked());
    EXPECT_TRUE(configBytes().contains("SAVE_PASSWORD=0"));
}

TEST_F(CLoginViewTest, WithoutASecretStoreTheUserIsToldAndBothBoxesAreUnticked) {
    ScriptedPrompt prompts;
    setPrompt(&prompts);
    const auto noPrompt = qScopeGuard([] { setPrompt(nullptr); });
    passwords.refusesSaves = true;
    makePage();
    showPage();
    auto& autoLogin = control<QAbstractButton>("mvlp_chk_auto_login");
    auto& savePassword = control<QAbstractButton>("mvlp_chk_save_password");
    QTest::mouseClick(&autoLogin, Qt::LeftButton);
    ASSERT_TRUE(savePassword.isChecked());
    QTest::mouseClick(idField().lineEdit(), Qt::LeftButton);
    QTest::keyClicks(idField().lineEdit(), QStringLiteral("kimmj"));
    QTest::keyClick(idField().lineEdit(), Qt::Key_Return);
    QTest::keyClicks(&passwordField(), QStringLiteral("1234"));
    QTest::keyClick(&passwordField(), Qt::Key_Return);
    ASSERT_TRUE(loggedIn()) << status(1).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.requests().isEmpty(); }, kWaitMs));
    const QList<PromptRequest> asked = prompts.requests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.contains(text("키링"))) << asked[0].text.toStdString();
    EXPECT_EQ(asked[0].caption, CQuarrowMessengerApp::Instance().GetAppName());
    EXPECT_FALSE(autoLogin.isChecked());
    EXPECT_FALSE(savePassword.isChecked());
    EXPECT_TRUE(savePassword.isEnabled());
    EXPECT_TRUE(configBytes().contains("AUTO_LOGIN=0"));
    EXPECT_TRUE(configBytes().contains("SAVE_PASSWORD=0"));
}

TEST_F(CLoginViewTest, ChangingTheIdClearsThePassword) {
    makePage();
    showPage();
    page->addRecentUserId(QStringLiteral("parkjs"));
    page->addRecentUserId(QStringLiteral("kimmj"));
    EXPECT_EQ(page->recentUserIds(), QStringList({"kimmj", "parkjs"}));

    page->setPassword(QStringLiteral("1234"));
    QTest::keyClicks(idField().lineEdit(), QStringLiteral("a"));
    EXPECT_TRUE(passwordField().GetText().isEmpty()) << "typing in the id";

    page->setPassword(QStringLiteral("1234"));
    idField().setCurrentIndex(0);
    QTest::keyClick(&idField(), Qt::Key_Down);
    EXPECT_EQ(idField().currentText(), QStringLiteral("parkjs"));
    EXPECT_TRUE(passwordField().GetText().isEmpty()) << "picking another id";

    // The page filling the id itself leaves the password alone.
    page->setPassword(QStringLiteral("1234"));
    page->setUserId(QStringLiteral("leesh"));
    EXPECT_EQ(passwordField().GetText(), QStringLiteral("1234"));
}

TEST_F(CLoginViewTest, SingleSignOnOrNoLoginScreenHidesTheInputs) {
    const struct {
        const char* useSso;
        const char* useLoginGui;
        bool shown;
    } cases[] = {
        {"Y", "Y", false},
        {"N", "N", false},
        {"N", "Y", true},
        {nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.useSso ? c.useSso : "unset");
        QFile::remove(configPath);
        if (c.useSso) {
            setting("MessengerAppInfo", "USE_SSO", c.useSso);
            setting("MessengerAppInfo", "USE_LOGIN_GUI", c.useLoginGui);
        }
        makePage();
        showPage();
        for (const char* input :
             {"mvlp_btn_submit", "mvlp_custom_login_id", "mvlp_custom_login_password",
              "mvlp_chk_auto_login", "mvlp_chk_save_password"})
            EXPECT_EQ(control<QWidget>(input).isVisible(), c.shown) << input;
        EXPECT_TRUE(control<QWidget>("mvlp_static_status_text1").isVisible());
        frame.reset();
    }
}

TEST_F(CLoginViewTest, TheLinkAreaOpensTheHomePageAndTheRestDragsTheFrame) {
    makePage();
    showPage();
    // In the frame's coordinates: the page starts 30 pixels down.
    host.linkArea = QRect(10, 40, 100, 20);
    const QPoint inside(20, 15);
    const QPoint outside(200, 150);

    QTest::mousePress(page, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(page, Qt::LeftButton, {}, inside);
    EXPECT_EQ(host.calls, QStringList({"home"}));

    host.calls.clear();
    QTest::mousePress(page, Qt::LeftButton, {}, outside);
    QTest::mouseRelease(page, Qt::LeftButton, {}, outside);
    EXPECT_EQ(host.calls, QStringList({"move"}));
    EXPECT_EQ(host.movedFrom, page->mapToGlobal(outside));

    QTest::mouseMove(page, inside);
    EXPECT_EQ(page->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(page, outside);
    EXPECT_EQ(page->cursor().shape(), Qt::ArrowCursor);

    // An empty area is inactive: the whole page drags the frame.
    host.linkArea = QRect();
    host.calls.clear();
    QTest::mousePress(page, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(page, Qt::LeftButton, {}, inside);
    EXPECT_EQ(host.calls, QStringList({"move"}));
}

TEST_F(CLoginViewTest, TheFrameButtonsCallTheFrame) {
    const struct {
        const char* button;
        const char* call;
    } cases[] = {
        {"mvlp_btn_min", "minimise"},
        {"mvlp_btn_close", "close"},
        {"mvlp_btn_menu", "menu"},
        {"mvlp_btn_skin_change", "skin"},
    };
    makePage();
    showPage();
    for (const auto& c : cases) {
        host.calls.clear();
        QTest::mouseClick(&control<QWidget>(c.button), Qt::LeftButton);
        EXPECT_EQ(host.calls, QStringList({QString::fromLatin1(c.call)})) << c.button;
    }
    const QWidget& skinButton = control<QWidget>("mvlp_btn_skin_change");
    EXPECT_EQ(host.skinBeside, QRect(skinButton.mapToGlobal(QPoint()), skinButton.size()));
}

TEST_F(CLoginViewTest, SkinErrorsCarryTheirTexts) {
    QTemporaryDir images;
    const struct {
        const char* name;
        const char* xml;
        const char* error;
    } cases[] = {
        {"no page node", "<skin/>", "스킨 파일을 읽을 수 없습니다(분석 오류[CLoginView])."},
        {"another page", "<skin><page name='main_page'/></skin>",
         "스킨 파일을 읽을 수 없습니다(분석 오류[CLoginView])."},
        {"missing background",
         "<skin><page name='login_page'>"
         "<property name='mvlp_background_image' value='gone.png'/></page></skin>",
         "배경 이미지 파일을 읽을 수 없습니다(분석 오류[CLoginView])."},
        {"no background named", "<skin><page name='login_page'/></skin>",
         "배경 이미지 파일을 읽을 수 없습니다(분석 오류[CLoginView])."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinManager manager(CSkinManager::LoadDocument(QByteArray(c.xml)), images.path() + u'/');
        frame = std::make_unique<QWidget>();
        CLoginView view(host, passwords, configPath, frame.get());
        QString error;
        EXPECT_FALSE(view.InitializeSkin(QStringLiteral("01"), error, &manager));
        EXPECT_EQ(error, text(c.error));
        EXPECT_FALSE(view.IsSkinInitialized());
    }
}

TEST_F(CLoginViewTest, TheCancelLinkShowsDuringTheCountdownAndStopsIt) {
    makePage();
    showPage();
    server.reset();  // nobody listens on the port any more
    page->setUserId(QStringLiteral("kimmj"));
    page->setPassword(QStringLiteral("1234"));
    QTest::mouseClick(&control<QWidget>("mvlp_btn_submit"), Qt::LeftButton);
    EXPECT_EQ(status(1), text("메신저 서버에 연결할 수 없습니다.3"));
    timers.advance(3000);
    QWidget& link = control<QWidget>("mvlp_link_relogin_cancel");
    ASSERT_TRUE(link.isVisible());
    EXPECT_EQ(status(2), text("남은 시간 : 20초"));

    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(link.isVisible());
    EXPECT_EQ(status(1), text("재연결이 취소되었습니다."));
    EXPECT_TRUE(status(2).isEmpty());
    EXPECT_FALSE(page->controller().isCountingDown());
}

TEST_F(CLoginViewTest, TheLoginStateEnablesOrLocksTheInputs) {
    const struct {
        int state;
        bool enabled;
    } cases[] = {
        {CQuarrowMessengerApp::kConnecting, false},
        {CQuarrowMessengerApp::kLoggedOut, true},
        {CQuarrowMessengerApp::kLoggedIn, true},
    };
    makePage();
    showPage();
    page->setUserId(QStringLiteral("kimmj"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        page->UpdateForLoginState(c.state);
        for (const char* input :
             {"mvlp_custom_login_id", "mvlp_custom_login_password", "mvlp_btn_submit",
              "mvlp_chk_auto_login", "mvlp_chk_save_password"})
            EXPECT_EQ(control<QWidget>(input).isEnabled(), c.enabled) << input;
        if (c.state == CQuarrowMessengerApp::kConnecting) {
            EXPECT_EQ(idField().lineEdit()->selectedText(), QStringLiteral("kimmj"));
        }
    }
}
