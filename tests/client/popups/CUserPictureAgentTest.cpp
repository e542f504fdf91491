#include <memory>
#include <mutex>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/popups/CUserPictureAgent.h"
#include "core/TextCipher.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "tests/platform/TestThreads.h"
#include "tests/servers/web/WebDouble.h"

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
    // A picture of 400 blocks; a user id such as "slow?slow=200" makes the
    // picture server's address ask the double to wait before each block.
    void serveSlowly(const QString& name) { serve(name, pictureBytes(512 * 400)); }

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

TEST_F(CUserPictureAgentTest, CancelRequestStopsThatDownloadAndNoOther) {
    serveSlowly(QStringLiteral("slow"));
    serve(QStringLiteral("kim"), pictureBytes(300));
    agent_->SetServerUrl(web_->url(QString()));
    const int slow = request(QStringLiteral("slow?slow=200"));
    ASSERT_TRUE(someDownloadWriting());
    agent_->CancelRequest(99);
    agent_->CancelRequest(slow);
    // The whole slow reply would take 80 s.
    EXPECT_TRUE(noDownloadWriting());
    EXPECT_EQ(request(QStringLiteral("kim")), slow + 1);
    ASSERT_TRUE(pollUntil([&] { return window_.arrivals().size() == 1; }));
    agent_.reset();
    const auto arrivals = window_.arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].userId, QStringLiteral("kim"));
}

TEST_F(CUserPictureAgentTest, StopAllStopsEveryDownload) {
    serveSlowly(QStringLiteral("slow"));
    agent_->SetServerUrl(web_->url(QString()));
    request(QStringLiteral("slow?slow=200"));
    request(QStringLiteral("slow?slow=201"));
    ASSERT_TRUE(someDownloadWriting(2));
    agent_->StopAll();
    EXPECT_TRUE(noDownloadWriting());
    agent_.reset();
    EXPECT_TRUE(window_.arrivals().empty());
    EXPECT_EQ(cacheFiles(), QStringList());
}

TEST_F(CUserPictureAgentTest, DestroyingTheAgentStopsItsDownloadsAndWaitsForThem) {
    // Longer than the test may run: only a stop ends it.
    serveSlowly(QStringLiteral("slow"));
    agent_->SetServerUrl(web_->url(QString()));
    request(QStringLiteral("slow?slow=400"));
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
