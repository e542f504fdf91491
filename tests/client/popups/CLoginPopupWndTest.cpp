// The login and call notice with the user's picture: the cached picture at
// once, a fresh one served by the local web server when it arrives, an
// arrival that cannot be read, and the click of a call notice that shows
// the phone console, a stand-in window on the program bus that records what
// it is sent.

#include <optional>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CLoginPopupWnd.h"
#include "client/popups/CPopupWndFactory.h"
#include "core/CDBEmulator.h"
#include "core/CWebDownload.h"
#include "core/ClientMessages.h"
#include "core/ClientUtility.h"
#include "platform/ProgramBus.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/client/popups/KindPopupsFixture.h"
#include "tests/client/popups/PictureFiles.h"
#include "tests/servers/web/WebDouble.h"
#include "tests/support/PicturePath.h"

using platform::WindowHandle;

namespace {

constexpr int kWaitMs = 10000;
const QPoint kLoginStatusText{130, 58};
const QRect kPictureArea{12, 30, 56, 56};
const QString kUser = QStringLiteral("hong");

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

bool Near(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) < 24 &&
           std::abs(qGreen(pixel) - colour.green()) < 24 &&
           std::abs(qBlue(pixel) - colour.blue()) < 24;
}

// The phone console as another program lists it: it records every copy it
// is sent with the sender's handle.
class ConsoleWindow final : public QWidget, public platform::MessageTarget {
public:
    ConsoleWindow(const QString& title, platform::ProgramBus& bus) {
        setWindowTitle(title);
        adapter = std::make_unique<platform::WindowAdapter>(*this, *this, title, &bus);
    }
    ~ConsoleWindow() override { adapter.reset(); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == platform::WM_COPYDATA) {
            const platform::CopyData* record = platform::copyDataFrom(lParam);
            copies.push_back(record ? *record : platform::CopyData{});
            senders.push_back(WindowHandle::fromWide(wParam));
        }
        return 1;
    }
    std::unique_ptr<platform::WindowAdapter> adapter;
    std::vector<platform::CopyData> copies;
    std::vector<WindowHandle> senders;
};

using popuptest::JpegBytes;
using popuptest::WriteFile;

class CLoginPopupWndTest : public popuptest::KindPopupsFixture {
protected:
    CLoginPopupWnd* show(const QString& shown) {
        CLoginPopupWnd* popup = popupOf<CLoginPopupWnd>(factory.ShowLoginPopup(shown, kUser));
        slideIn();
        return popup;
    }
    CLoginPopupWnd* showLogin() { return show(text("홍길동 님이 로그인 하였습니다.")); }
    CLoginPopupWnd* showCall() { return show(text("홍길동 님으로부터 걸려온 전화입니다.")); }
    QString cachePicture(const QColor& colour) {
        const QString path = CWebDownload::PictureCachePath(kUser, QStringLiteral("jpg"));
        EXPECT_TRUE(WriteFile(path, JpegBytes(colour)));
        return path;
    }
    void arrive(CLoginPopupWnd* popup, const QString& path) {
        _tagUserPictureArrived arrived{kUser, path};
        platform::MessageDispatcher::instance().sendLocal(
            popup->handle(), UM_USER_PICTURE_ARRIVED, 0, reinterpret_cast<std::intptr_t>(&arrived));
    }
    void click(QWidget* popup) { KindPopupsFixture::click(popup, kLoginStatusText); }
};

// --- the picture ----------------------------------------------------------------

TEST_F(CLoginPopupWndTest, ACachedPictureShowsAtOnceFittedIntoThePictureArea) {
    const QString cached = cachePicture(Qt::blue);
    CLoginPopupWnd* popup = showLogin();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->PictureArea(), kPictureArea);
    EXPECT_EQ(popup->PicturePath(), cached);
    // 60 x 40 into 56 x 56: the width fills, the height follows, centred.
    EXPECT_EQ(popup->PictureRect(), FitRectKeepAspect({60, 40}, kPictureArea, kFitAlignCentre));
    EXPECT_EQ(popup->PictureRect().width(), 56);
    const QImage picture = popup->grab().toImage();
    EXPECT_TRUE(picture.save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("popup-login-picture.png"))));
    EXPECT_TRUE(Near(picture.pixel(kPictureArea.center()), Qt::blue));
    // Above the fitted picture the area is white.
    EXPECT_TRUE(Near(picture.pixel(kPictureArea.center().x(), kPictureArea.top() + 1), Qt::white));
}

TEST_F(CLoginPopupWndTest, WithoutACachedPictureTheServedOneShowsWhenItArrives) {
    QTemporaryDir served;
    ASSERT_TRUE(served.isValid());
    ASSERT_TRUE(WriteFile(served.filePath(kUser), JpegBytes(Qt::green)));
    webdouble::WebDouble web(served.path());
    ASSERT_TRUE(web.started()) << web.error().toStdString();
    pictures.SetServerUrl(web.url(QString()));

    // Until this thread handles the download's arrival the popup has no
    // picture to show.
    CLoginPopupWnd* popup = popupOf<CLoginPopupWnd>(
        factory.ShowLoginPopup(text("홍길동 님이 로그인 하였습니다."), kUser));
    ASSERT_NE(popup, nullptr);
    QPointer<CLoginPopupWnd> watched = popup;
    EXPECT_TRUE(popup->PicturePath().isEmpty());
    EXPECT_TRUE(popup->PictureRect().isEmpty());
    const QImage before = popup->grab().toImage();
    EXPECT_FALSE(Near(before.pixel(kPictureArea.center()), Qt::green));
    slideIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched && !watched->PicturePath().isEmpty(); },
                                kWaitMs));
    EXPECT_TRUE(popup->PicturePath().startsWith(CWebDownload::PictureCacheFolder()));
    const QImage after = popup->grab().toImage();
    EXPECT_TRUE(Near(after.pixel(kPictureArea.center()), Qt::green));
    ASSERT_EQ(web.requests().size(), 1);
    EXPECT_EQ(web.requests()[0].path, QByteArray("/hong"));
}

TEST_F(CLoginPopupWndTest, ALaterArrivalReplacesThePictureAndOneThatCannotBeReadDropsIt) {
    const QString cached = cachePicture(Qt::blue);
    CLoginPopupWnd* popup = showLogin();
    ASSERT_NE(popup, nullptr);
    const QImage withPicture = popup->grab().toImage();

    QTemporaryDir other;
    const QString red = other.filePath(QStringLiteral("red.jpg"));
    ASSERT_TRUE(WriteFile(red, JpegBytes(Qt::red)));
    arrive(popup, red);
    EXPECT_EQ(popup->PicturePath(), red);
    EXPECT_TRUE(Near(popup->grab().toImage().pixel(kPictureArea.center()), Qt::red));

    const QString broken = other.filePath(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(WriteFile(broken, "not a picture"));
    arrive(popup, broken);
    EXPECT_TRUE(popup->PicturePath().isEmpty());
    EXPECT_TRUE(popup->PictureRect().isEmpty());
    // The area shows the background again, as a popup that never had a
    // picture shows it: no white box.
    const QImage without = popup->grab().toImage();
    ASSERT_TRUE(QFile::remove(cached));
    CLoginPopupWnd* pictureless = showLogin();
    ASSERT_NE(pictureless, nullptr);
    ASSERT_TRUE(pictureless->PicturePath().isEmpty());
    const QImage never = pictureless->grab().toImage();
    EXPECT_EQ(without.copy(kPictureArea), never.copy(kPictureArea));
    EXPECT_NE(withPicture.copy(kPictureArea), never.copy(kPictureArea));
    ASSERT_TRUE(WriteFile(cached, JpegBytes(Qt::blue)));

    arrive(popup, cached);
    EXPECT_EQ(popup->PicturePath(), cached);
    arrive(popup, QString());
    EXPECT_TRUE(popup->PicturePath().isEmpty()) << "an empty arrival drops the picture";
}

TEST_F(CLoginPopupWndTest, APopupThatGoesStopsItsDownload) {
    // A server that takes the request and never answers keeps the download
    // running until it is stopped.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    pictures.SetServerUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
    QPointer<CLoginPopupWnd> popup = showLogin();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, kWaitMs));
    QTcpSocket* peer = silent.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    delete popup.data();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return peer->state() == QAbstractSocket::UnconnectedState; }, kWaitMs))
        << "the download went on after its popup";
}

// --- the call notice --------------------------------------------------------------

class CLoginPopupWndConsoleTest : public CLoginPopupWndTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        folderPath = runtime.path() + QStringLiteral("/run/");
        clientBus.emplace(folderPath, QStringLiteral("client"));
        consoleBus.emplace(folderPath, QStringLiteral("console"));
        ASSERT_TRUE(clientBus->isListening());
        ASSERT_TRUE(consoleBus->isListening());
        consoleBus->acceptFromOtherPrograms({platform::WM_COPYDATA});
        actions.bus = &*clientBus;
        CLoginPopupWndTest::SetUp();
    }
    void TearDown() override {
        CLoginPopupWndTest::TearDown();
        actions.bus = nullptr;
    }

    QTemporaryDir runtime;
    QString folderPath;
    std::optional<platform::ProgramBus> clientBus;
    std::optional<platform::ProgramBus> consoleBus;
};

TEST_F(CLoginPopupWndConsoleTest, ACallNoticeClickedShowsThePhoneConsole) {
    ConsoleWindow console(QStringLiteral("Ondrel Agent"), *consoleBus);
    ConsoleWindow stranger(QStringLiteral("Ondrel Client"), *consoleBus);
    QPointer<CLoginPopupWnd> popup = showCall();
    ASSERT_NE(popup, nullptr);
    click(popup);
    ASSERT_EQ(console.copies.size(), 1u);
    EXPECT_EQ(console.copies[0].code, CD_SHOW_PHONE_CONSOLE);
    EXPECT_EQ(console.copies[0].data, QByteArray(1, '\0')) << "an empty text, its terminator";
    EXPECT_EQ(console.senders[0], actions.MainWindowHandle());
    EXPECT_TRUE(stranger.copies.empty());
    EXPECT_TRUE(actions.chats.isEmpty());
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(popup->IsCloseTimerArmed());
}

TEST_F(CLoginPopupWndConsoleTest, ACallNoticeWithoutTheConsoleOnlyGoes) {
    ConsoleWindow stranger(QStringLiteral("Ondrel Client"), *consoleBus);
    QPointer<CLoginPopupWnd> popup = showCall();
    ASSERT_NE(popup, nullptr);
    click(popup);
    EXPECT_TRUE(stranger.copies.empty());
    EXPECT_TRUE(actions.chats.isEmpty()) << "a call opens no chat";
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(popup->IsCloseTimerArmed());
}

TEST_F(CLoginPopupWndConsoleTest, ALoginNoticeOpensAChatEvenWithTheConsoleRunning) {
    ConsoleWindow console(QStringLiteral("Ondrel Agent"), *consoleBus);
    QPointer<CLoginPopupWnd> popup = showLogin();
    ASSERT_NE(popup, nullptr);
    click(popup);
    EXPECT_TRUE(console.copies.empty());
    EXPECT_EQ(actions.chats, QStringList{kUser});
}

}  // namespace
