#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/popups/CUserPictureAgent.h"
#include "controls/menu/MenuItemRecords.h"
#include "controls/menu/MenuSystemValues.h"
#include "core/CDBEmulator.h"
#include "core/TextCipher.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "tests/platform/TestThreads.h"
#include "tests/servers/web/WebDouble.h"
#include "tests/support/SolidPng.h"

namespace {

using platform::test::OwnerThread;
using platform::test::pollUntil;

struct Arrival {
    QString userId;
    QString path;
};

// A window that keeps the pictures it is told of.
class PictureWindow : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t,
                                std::intptr_t lParam) override {
        if (message == UM_USER_PICTURE_ARRIVED) {
            const auto* arrived = reinterpret_cast<const _tagUserPictureArrived*>(lParam);
            std::lock_guard<std::mutex> guard(lock_);
            arrivals_.push_back({arrived->m_strUserId, arrived->m_strPath});
        }
        return 0;
    }
    std::vector<Arrival> arrivals() {
        std::lock_guard<std::mutex> guard(lock_);
        return arrivals_;
    }

private:
    std::mutex lock_;
    std::vector<Arrival> arrivals_;
};

QByteArray pictureBytes(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((i * 11 + 5) % 253));
    return bytes;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class CUserPictureAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(root_.isValid());
        platform::Folders::setProgramFolderOverride(data_.path());
        web_ = std::make_unique<webdouble::WebDouble>(root_.path());
        ASSERT_TRUE(web_->started()) << web_->error().toStdString();
        owner_.run([&] {
            registration_ = platform::MessageDispatcher::instance().registerTarget(window_);
        });
        ASSERT_FALSE(registration_.handle().isNull());
        agent_ = std::make_unique<CUserPictureAgent>();
    }
    void TearDown() override {
        agent_.reset();
        owner_.run([&] { registration_.reset(); });
        platform::Folders::setProgramFolderOverride(QString());
    }

    platform::WindowHandle window() const { return registration_.handle(); }
    void serve(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(root_.filePath(name)).path());
        QFile file(root_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void cache(const QString& name, const QByteArray& bytes = "cached") {
        QDir().mkpath(CWebDownload::PictureCacheFolder());
        QFile file(CWebDownload::PictureCacheFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList cacheFiles() const {
        return QDir(CWebDownload::PictureCacheFolder()).entryList(QDir::Files, QDir::Name);
    }
    bool noDownloadWriting() {
        return pollUntil([&] {
            return QDir(CWebDownload::PictureCacheFolder())
                .entryList({QStringLiteral("*.tmp")}, QDir::Files)
                .isEmpty();
        });
    }
    bool someDownloadWriting(int count = 1) {
        return pollUntil([&] {
            const QFileInfoList files = QDir(CWebDownload::PictureCacheFolder())
                                            .entryInfoList({QStringLiteral("*.tmp")}, QDir::Files);
            int writing = 0;
            for (const QFileInfo& file : files)
                writing += file.size() > 0 ? 1 : 0;
            return writing >= count;
        });
    }
    // Starts a request for the user; the request number it was given.
    int request(const QString& userId, QString* cachedPath = nullptr) {
        QString path = QStringLiteral("<unset>");
        int number = -1;
        agent_->RequestPicture(path, window(), userId, number);
        if (cachedPath)
            *cachedPath = path;
        return number;
    }
    // A picture of 400 blocks ("slow"), and a base address that asks the
    // double for it with a wait of `ms` before each block, the user id
    // following as a query value.
    void serveSlowly() { serve(QStringLiteral("slow"), pictureBytes(512 * 400)); }
    QString slowServer(int ms) const {
        return web_->url(QStringLiteral("slow?slow=%1&u=").arg(ms));
    }

    QTemporaryDir data_;
    QTemporaryDir root_;
    std::unique_ptr<webdouble::WebDouble> web_;
    OwnerThread owner_;
    PictureWindow window_;
    platform::WindowRegistration registration_;
    std::unique_ptr<CUserPictureAgent> agent_;
};

TEST_F(CUserPictureAgentTest, WithoutAServerOnlyTheCacheAnswersAndTheRequestNumberStays) {
    const QString cached = CWebDownload::PictureFileKey(QStringLiteral("kim")) + "_0.jpg";
    cache(cached);
    QString path;
    EXPECT_EQ(request(QStringLiteral("kim"), &path), -1);
    EXPECT_EQ(path, CWebDownload::PictureCacheFolder() + cached);
    EXPECT_EQ(request(QStringLiteral("lee"), &path), -1);
    EXPECT_EQ(path, QString());
    agent_.reset();
    EXPECT_TRUE(web_->requests().isEmpty());
    EXPECT_TRUE(window_.arrivals().empty());
}

TEST_F(CUserPictureAgentTest, RequestsCountFromOneAndTheWindowIsSentTheStoredPicture) {
    serve(QStringLiteral("kim"), pictureBytes(1500));
    serve(QStringLiteral("lee"), pictureBytes(200));
    agent_->SetServerUrl(web_->url(QString()));
    QString path;
    EXPECT_EQ(request(QStringLiteral("kim"), &path), 1);
    EXPECT_EQ(path, QString());
    EXPECT_EQ(request(QStringLiteral("lee")), 2);
    ASSERT_TRUE(pollUntil([&] { return window_.arrivals().size() == 2; }));
    agent_.reset();
    for (const Arrival& arrival : window_.arrivals()) {
        SCOPED_TRACE(arrival.userId.toStdString());
        EXPECT_EQ(arrival.path, CWebDownload::PictureCachePath(arrival.userId, "uimg"));
        EXPECT_EQ(contents(arrival.path), contents(root_.filePath(arrival.userId)));
    }
    QStringList paths;
    for (const auto& recorded : web_->requests())
        paths << QString::fromLatin1(recorded.path);
    paths.sort();
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/kim"), QStringLiteral("/lee")}));
}

TEST_F(CUserPictureAgentTest, AFailedDownloadSendsNothing) {
    agent_->SetServerUrl(web_->url(QString()));
    EXPECT_EQ(request(QStringLiteral("nobody")), 1);
    // The temporary file goes when the answer has been refused.
    ASSERT_TRUE(pollUntil([&] { return web_->requests().size() == 1; }));
    EXPECT_TRUE(noDownloadWriting());
    agent_.reset();  // waits for the report
    EXPECT_TRUE(window_.arrivals().empty());
    EXPECT_EQ(cacheFiles(), QStringList());
}

TEST_F(CUserPictureAgentTest, TheCachedPictureIsTheOneWithTheGreatestNumberAndTheOthersGo) {
    const QString kim = CWebDownload::PictureFileKey(QStringLiteral("kim"));
    const QString lee = CWebDownload::PictureFileKey(QStringLiteral("lee"));
    for (const QString& name : {kim + "_3.jpg", kim + "_7.gif", kim + "_9.uimg", kim + "_8.png",
                                kim + "_5.BMP", kim + "x_9.jpg", lee + "_1.jpg"})
        cache(name);
    int number = -1;
    EXPECT_EQ(CUserPictureAgent::FindCachedPicture(QStringLiteral("kim"), number),
              CWebDownload::PictureCacheFolder() + kim + "_7.gif");
    EXPECT_EQ(number, 7);
    QStringList expected{kim + "_7.gif", kim + "_9.uimg", kim + "_8.png", kim + "x_9.jpg",
                         lee + "_1.jpg"};
    expected.sort();
    EXPECT_EQ(cacheFiles(), expected);

    number = -1;
    EXPECT_EQ(CUserPictureAgent::FindCachedPicture(QStringLiteral("park"), number), QString());
    EXPECT_EQ(number, -1);
}

TEST_F(CUserPictureAgentTest, ADownloadedPictureIsFoundInTheCacheUnderTheSameKey) {
    // A user whose enciphered id holds a "/", so its file key holds "(b)".
    QString userId;
    for (int n = 0; n < 200 && userId.isEmpty(); ++n) {
        const QString candidate = QStringLiteral("u%1.jpg").arg(n);
        QString cipher;
        ASSERT_TRUE(SeedEncryptString(candidate, cipher));
        if (cipher.contains(u'/'))
            userId = candidate;
    }
    ASSERT_FALSE(userId.isEmpty());
    serve(userId, pictureBytes(900));
    agent_->SetServerUrl(web_->url(QString()));
    EXPECT_EQ(request(userId), 1);
    ASSERT_TRUE(pollUntil([&] { return window_.arrivals().size() == 1; }));
    const QString downloaded = window_.arrivals().front().path;
    EXPECT_TRUE(downloaded.contains(QStringLiteral("(b)"))) << downloaded.toStdString();
    QString cached;
    EXPECT_EQ(request(userId, &cached), 2);
    EXPECT_EQ(cached, downloaded);
}

TEST_F(CUserPictureAgentTest, TheUserIdIsOnePercentEncodedPieceOfTheAddress) {
    struct Case {
        const char* userId;
        const char* requested;
    };
    // A raw "?", "#" or "%" would ask for another file, a query or a
    // fragment, a raw "/" for a folder (the double serves both names alike).
    const Case cases[] = {
        {"kim.mj-1_x~", "/kim.mj-1_x~"},
        {"lee kim", "/lee%20kim"},
        {"what?size=1", "/what%3Fsize%3D1"},
        {"tag#1", "/tag%231"},
        {"dept/kim", "/dept%2Fkim"},
        {"p%41rk", "/p%2541rk"},
        {"a+b&c", "/a%2Bb%26c"},
        {"김민준", "/%EA%B9%80%EB%AF%BC%EC%A4%80"},
    };
    agent_->SetServerUrl(web_->url(QString()));
    QStringList expected;
    for (const Case& c : cases) {
        const QString id = QString::fromUtf8(c.userId);
        serve(id, pictureBytes(64 + int(expected.size())));
        EXPECT_EQ(CUserPictureAgent::PictureAddress(web_->url(QString()), id),
                  web_->url(QString()) + QString::fromLatin1(c.requested + 1));
        request(id);
        expected << QString::fromLatin1(c.requested);
    }
    ASSERT_TRUE(pollUntil([&] { return window_.arrivals().size() == std::size(cases); }));
    agent_.reset();
    QStringList requested;
    for (const auto& recorded : web_->requests())
        requested << QString::fromLatin1(recorded.path);
    requested.sort();
    expected.sort();
    EXPECT_EQ(requested, expected);
    for (const Arrival& arrival : window_.arrivals()) {
        SCOPED_TRACE(arrival.userId.toStdString());
        EXPECT_EQ(contents(arrival.path), contents(root_.filePath(arrival.userId)));
    }
}

TEST_F(CUserPictureAgentTest, CancelRequestStopsThatDownloadAndNoOther) {
    serveSlowly();
    serve(QStringLiteral("kim"), pictureBytes(300));
    agent_->SetServerUrl(slowServer(200));
    const int slow = request(QStringLiteral("lee"));
    ASSERT_TRUE(someDownloadWriting());
    agent_->CancelRequest(99);
    agent_->CancelRequest(slow);
    // The whole slow reply would take 80 s.
    EXPECT_TRUE(noDownloadWriting());
    agent_->SetServerUrl(web_->url(QString()));
    EXPECT_EQ(request(QStringLiteral("kim")), slow + 1);
    ASSERT_TRUE(pollUntil([&] { return window_.arrivals().size() == 1; }));
    agent_.reset();
    const auto arrivals = window_.arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].userId, QStringLiteral("kim"));
}

TEST_F(CUserPictureAgentTest, StopAllStopsEveryDownload) {
    serveSlowly();
    agent_->SetServerUrl(slowServer(200));
    request(QStringLiteral("kim"));
    request(QStringLiteral("lee"));
    ASSERT_TRUE(someDownloadWriting(2));
    agent_->StopAll();
    EXPECT_TRUE(noDownloadWriting());
    agent_.reset();
    EXPECT_TRUE(window_.arrivals().empty());
    EXPECT_EQ(cacheFiles(), QStringList());
}

TEST_F(CUserPictureAgentTest, DestroyingTheAgentStopsItsDownloadsAndWaitsForThem) {
    // Longer than the test may run: only a stop ends it.
    serveSlowly();
    agent_->SetServerUrl(slowServer(400));
    request(QStringLiteral("kim"));
    ASSERT_TRUE(someDownloadWriting());
    agent_.reset();
    EXPECT_EQ(cacheFiles(), QStringList());
}

struct ReportCase {
    const char* name;
    bool success;
    const char* path;
    bool toWindow;
    bool delivered;
};

TEST_F(CUserPictureAgentTest, OnlyASuccessfulDownloadWithAPathIsSentToItsWindow) {
    const ReportCase cases[] = {
        {"stored", true, "/cache/kim_0.jpg", true, true},
        {"failed", false, "/cache/kim_0.jpg", true, false},
        {"no file in the address", true, "", true, false},
        {"no window", true, "/cache/kim_0.jpg", false, false},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = window_.arrivals().size();
        agent_->OnDownloadComplete(c.success, QString::fromUtf8(c.path), QStringLiteral("kim"),
                                   c.toWindow ? window() : platform::WindowHandle());
        const auto arrivals = window_.arrivals();
        ASSERT_EQ(arrivals.size(), before + (c.delivered ? 1 : 0));
        if (c.delivered) {
            EXPECT_EQ(arrivals.back().userId, QStringLiteral("kim"));
            EXPECT_EQ(arrivals.back().path, QString::fromUtf8(c.path));
        }
    }
}

}  // namespace

// The picture the user menus show at their top.
namespace {

const QColor kRed(200, 30, 40);
const QColor kGreen(30, 160, 60);
const QColor kBlue(40, 60, 200);

class MenuPictureTest : public CUserPictureAgentTest {
protected:
    void SetUp() override {
        CUserPictureAgentTest::SetUp();
        CDBEmulator::Instance().Clear();
        CDBEmulator::Instance().AddOrganization("kim", "d1", "", "1", "김철수#과장", "1");
    }
    void TearDown() override {
        CUserPictureAgentTest::TearDown();
        CDBEmulator::Instance().Clear();
    }
    void cachePicture(const QString& userId, int number, QSize size, const QColor& colour) {
        cache(CWebDownload::PictureFileKey(userId) + QStringLiteral("_%1.jpg").arg(number),
              solidPng(size, colour));
    }
    void shipDefaultPicture(QSize size, const QColor& colour) {
        QDir().mkpath(data_.filePath(QStringLiteral("Display")));
        QFile file(data_.filePath(QStringLiteral("Display/NoUserPicture.jpg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(solidPng(size, colour));
    }
    // The picture row drawn into a white image of the row's size.
    QImage drawnPicture() {
        QImage image(150, 110, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        agent_->DrawPicture(0, image.rect(), painter);
        return image;
    }

    QMenu menu_;
    QMenu otherMenu_;
};

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

struct ScaleCase {
    QSize from;
    QSize to;
};

TEST(UserPictureScaleTest, PicturesAreReducedToFit140By100) {
    const ScaleCase cases[] = {
        {{280, 100}, {140, 50}},  {{100, 300}, {33, 100}},  {{120, 90}, {120, 90}},
        {{300, 300}, {100, 100}}, {{141, 101}, {140, 100}}, {{140, 100}, {140, 100}},
        {{10, 10}, {10, 10}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width() << "x" << c.from.height());
        EXPECT_EQ(CUserPictureAgent::ScaledPictureSize(c.from), c.to);
    }
}

TEST_F(MenuPictureTest, ALoadedPictureIsStoredReduced) {
    cache(QStringLiteral("wide.png"), solidPng({280, 100}, kRed));
    cache(QStringLiteral("broken.jpg"), "no picture");
    const QImage wide =
        CUserPictureAgent::LoadScaledBitmap(CWebDownload::PictureCacheFolder() + "wide.png");
    EXPECT_EQ(wide.size(), QSize(140, 50));
    EXPECT_TRUE(near(wide.pixelColor(70, 25), kRed));
    EXPECT_TRUE(
        CUserPictureAgent::LoadScaledBitmap(CWebDownload::PictureCacheFolder() + "broken.jpg")
            .isNull());
}

TEST_F(MenuPictureTest, TheRowIs150By110) {
    MenuMeasureItemRecord record;
    CUserPictureAgent::GetPictureSize(record);
    EXPECT_EQ(record.itemWidth, 150);
    EXPECT_EQ(record.itemHeight, 110);
}

TEST_F(MenuPictureTest, ACachedPictureIsShownAtOnceAndACaptionNamesTheUser) {
    cachePicture(QStringLiteral("kim"), 2, {280, 100}, kRed);
    const QImage shown = agent_->BeginMenuPicture(&menu_, QStringLiteral("kim"));
    EXPECT_EQ(shown.size(), QSize(140, 50));
    EXPECT_EQ(agent_->BoundMenu(), &menu_);
    const _tagUserPictureInfo picture = agent_->MenuPicture();
    EXPECT_EQ(picture.m_strUserId, QStringLiteral("kim"));
    EXPECT_EQ(picture.m_strCaption, QStringLiteral("김철수 과장"));
    // Without a server nothing is fetched.
    agent_.reset();
    EXPECT_TRUE(web_->requests().isEmpty());
}

TEST_F(MenuPictureTest, WithoutACachedPictureTheDefaultOneIsShownElseNone) {
    EXPECT_TRUE(agent_->BeginMenuPicture(&menu_, QStringLiteral("kim")).isNull());
    QImage text = drawnPicture();
    shipDefaultPicture({100, 300}, kGreen);
    // Loaded when first needed, then kept.
    const QImage shown = agent_->BeginMenuPicture(&menu_, QStringLiteral("kim"));
    EXPECT_EQ(shown.size(), QSize(33, 100));
    QFile::remove(data_.filePath(QStringLiteral("Display/NoUserPicture.jpg")));
    EXPECT_EQ(agent_->BeginMenuPicture(&menu_, QStringLiteral("kim")).size(), QSize(33, 100));
    EXPECT_TRUE(agent_->MenuPicture().m_picture.isNull());
    EXPECT_TRUE(near(drawnPicture().pixelColor(75, 55), kGreen));
    // StopAll drops it; with the file gone the row shows the text.
    agent_->StopAll();
    EXPECT_EQ(agent_->BoundMenu(), nullptr);
    EXPECT_TRUE(agent_->BeginMenuPicture(&menu_, QStringLiteral("kim")).isNull());
    EXPECT_EQ(drawnPicture(), text);
}

TEST_F(MenuPictureTest, ThePictureRowIsCentredWithASunkenEdgeOrShowsTheText) {
    cachePicture(QStringLiteral("kim"), 1, {280, 100}, kRed);
    agent_->BeginMenuPicture(&menu_, QStringLiteral("kim"));
    const QImage drawn = drawnPicture();
    // 140 x 50 centred in 150 x 110: from (5, 30) to (144, 79).
    EXPECT_TRUE(near(drawn.pixelColor(75, 55), kRed));
    EXPECT_TRUE(near(drawn.pixelColor(6, 31), kRed));
    EXPECT_EQ(drawn.pixelColor(4, 55), QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(75, 29), QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(145, 55), QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(75, 80), QColor(Qt::white));
    const QColor shadow = SkinColorToQColor(menuSysColor(MenuSysColor::ButtonShadow));
    const QColor light = SkinColorToQColor(menuSysColor(MenuSysColor::ButtonLight));
    EXPECT_EQ(drawn.pixelColor(5, 55), shadow);
    EXPECT_EQ(drawn.pixelColor(75, 30), shadow);
    EXPECT_EQ(drawn.pixelColor(144, 55), light);
    EXPECT_EQ(drawn.pixelColor(75, 79), light);

    agent_->EndMenuPicture(&menu_);
    // Without a picture: the text on one line across the middle.
    const QImage text = drawnPicture();
    const auto marked = [&](int top, int bottom) {
        int count = 0;
        for (int x = 0; x < text.width(); ++x)
            for (int y = top; y < bottom; ++y)
                count += text.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        return count;
    };
    EXPECT_GT(marked(40, 70), 20);
    EXPECT_EQ(marked(0, 40), 0);
    EXPECT_EQ(marked(70, 110), 0);
}

TEST_F(MenuPictureTest, CaptionRowsAreFilledBlueWithWhiteText) {
    const auto drawCaption = [](const std::function<void(QPainter&, const QRect&)>& draw) {
        QImage image(150, 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        draw(painter, image.rect());
        return image;
    };
    const auto whitePixels = [](const QImage& image) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                count += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
        return count;
    };
    const QColor blue(0, 109, 180);
    const QImage empty = drawCaption([](QPainter& painter, const QRect& rect) {
        DrawPictureCaption(QString(), 0, rect, painter);
    });
    EXPECT_EQ(empty.pixelColor(0, 0), blue);
    EXPECT_EQ(empty.pixelColor(149, 19), blue);
    EXPECT_EQ(whitePixels(empty), 0);

    agent_->BeginMenuPicture(&menu_, QStringLiteral("kim"));
    const QImage caption = drawCaption(
        [&](QPainter& painter, const QRect& rect) { agent_->DrawCaption(0, rect, painter); });
    const QImage same = drawCaption([](QPainter& painter, const QRect& rect) {
        DrawPictureCaption(QStringLiteral(" 김철수 과장"), 0, rect, painter);
    });
    EXPECT_EQ(caption, same);
    EXPECT_EQ(caption.pixelColor(0, 0), blue);
    EXPECT_GT(whitePixels(caption), 10);
    // Written from the left: the right end stays blue.
    EXPECT_EQ(whitePixels(caption.copy(120, 0, 30, 20)), 0);
}

TEST_F(MenuPictureTest, TheMenuDownloadReplacesThePictureOfTheOpenMenu) {
    serve(QStringLiteral("kim"), solidPng({120, 90}, kBlue));
    cachePicture(QStringLiteral("kim"), 3, {280, 100}, kRed);
    agent_->SetServerUrl(web_->url(QString()));
    EXPECT_EQ(agent_->BeginMenuPicture(&menu_, QStringLiteral("kim")).size(), QSize(140, 50));
    ASSERT_TRUE(
        pollUntil([&] { return agent_->MenuPicture().m_picture.size() == QSize(120, 90); }));
    EXPECT_TRUE(near(drawnPicture().pixelColor(75, 55), kBlue));
    // The window-less download sends no window anything.
    EXPECT_TRUE(window_.arrivals().empty());
    const auto recorded = web_->requests();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].path, QByteArray("/kim"));
}

TEST_F(MenuPictureTest, APictureForAnEndedOrOtherBindingIsDropped) {
    cache(QStringLiteral("fresh.png"), solidPng({120, 90}, kBlue));
    const QString fresh = CWebDownload::PictureCacheFolder() + "fresh.png";
    agent_->BeginMenuPicture(&menu_, QStringLiteral("kim"));
    agent_->OnDownloadComplete(true, fresh, QStringLiteral("lee"), platform::WindowHandle());
    EXPECT_TRUE(agent_->MenuPicture().m_picture.isNull());
    agent_->OnDownloadComplete(false, fresh, QStringLiteral("kim"), platform::WindowHandle());
    EXPECT_TRUE(agent_->MenuPicture().m_picture.isNull());
    agent_->EndMenuPicture(&otherMenu_);  // not the bound menu: nothing ends
    EXPECT_EQ(agent_->BoundMenu(), &menu_);
    agent_->EndMenuPicture(&menu_);
    agent_->OnDownloadComplete(true, fresh, QStringLiteral("kim"), platform::WindowHandle());
    EXPECT_EQ(agent_->BoundMenu(), nullptr);
    EXPECT_TRUE(agent_->MenuPicture().m_picture.isNull());
    EXPECT_TRUE(agent_->MenuPicture().m_strUserId.isEmpty());
    // Bound again, the same report is taken.
    agent_->BeginMenuPicture(&menu_, QStringLiteral("kim"));
    agent_->OnDownloadComplete(true, fresh, QStringLiteral("kim"), platform::WindowHandle());
    EXPECT_EQ(agent_->MenuPicture().m_picture.size(), QSize(120, 90));
}

TEST_F(MenuPictureTest, APictureLoadedForAnEndedBindingStaysOutOfTheNextMenuThere) {
    CDBEmulator::Instance().AddOrganization("lee", "d1", "", "1", "이영희#대리", "1");
    // The downloaded file is a pipe, so its loading waits for the test.
    const QString arriving = data_.filePath(QStringLiteral("arriving.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(arriving).constData(), 0600), 0);
    // Made first: while the worker reads, the picture formats are its own.
    const QByteArray bytes = solidPng({120, 90}, kBlue);
    agent_->BeginMenuPicture(&menu_, QStringLiteral("kim"));
    std::thread worker([&] {
        agent_->OnDownloadComplete(true, arriving, QStringLiteral("kim"), platform::WindowHandle());
    });
    int pipe = -1;
    const bool loading = pollUntil([&] {
        pipe = ::open(QFile::encodeName(arriving).constData(), O_WRONLY | O_NONBLOCK);
        return pipe >= 0;
    });
    // The menu of kim closes; the next menu, for lee, is made at the same
    // place (the same menu object here).
    agent_->EndMenuPicture(&menu_);
    agent_->BeginMenuPicture(&menu_, QStringLiteral("lee"));
    if (loading) {
        EXPECT_EQ(::write(pipe, bytes.constData(), bytes.size()), bytes.size());
        ::close(pipe);
    }
    worker.join();
    ASSERT_TRUE(loading);
    EXPECT_EQ(agent_->MenuPicture().m_strUserId, QStringLiteral("lee"));
    EXPECT_TRUE(agent_->MenuPicture().m_picture.isNull());
}

TEST_F(MenuPictureTest, ASecondMenuEndsTheFirstBindingAndItsDownload) {
    serveSlowly();
    agent_->SetServerUrl(slowServer(200));
    agent_->BeginMenuPicture(&menu_, QStringLiteral("lee"));
    ASSERT_TRUE(someDownloadWriting());
    agent_->SetServerUrl(web_->url(QString()));
    agent_->BeginMenuPicture(&otherMenu_, QStringLiteral("kim"));
    EXPECT_EQ(agent_->BoundMenu(), &otherMenu_);
    EXPECT_EQ(agent_->MenuPicture().m_strUserId, QStringLiteral("kim"));
    // The slow reply would take 80 s; only a stop ends it this soon.
    EXPECT_TRUE(noDownloadWriting());
    agent_->EndMenuPicture(&otherMenu_);
    EXPECT_EQ(agent_->BoundMenu(), nullptr);
}

}  // namespace
