#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CWebDownload.h"
#include "core/TextCipher.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "tests/platform/TestThreads.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using platform::test::kBoundMs;
using platform::test::pollUntil;

struct Completion {
    bool success = false;
    QString path;
    QString userId;
    platform::WindowHandle window;
};

// Records what downloads report, from their worker threads.
class RecordingListener : public CWebDownload::Listener {
public:
    void OnDownloadComplete(bool success, const QString& localPath, const QString& userId,
                            platform::WindowHandle window) override {
        std::lock_guard<std::mutex> guard(lock_);
        completions_.push_back({success, localPath, userId, window});
    }
    void RemoveRequest(int requestNumber) override {
        std::lock_guard<std::mutex> guard(lock_);
        removed_.push_back(requestNumber);
    }
    std::vector<Completion> completions() {
        std::lock_guard<std::mutex> guard(lock_);
        return completions_;
    }
    std::vector<int> removed() {
        std::lock_guard<std::mutex> guard(lock_);
        return removed_;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(lock_);
        completions_.clear();
        removed_.clear();
    }
    bool waitForRemovals(std::size_t count) {
        return pollUntil([&] { return removed().size() >= count; });
    }

private:
    std::mutex lock_;
    std::vector<Completion> completions_;
    std::vector<int> removed_;
};

const QString kUser = QStringLiteral("kim.minsu");
const platform::WindowHandle kWindow(0x01000007);

QByteArray pictureBytes(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((i * 7 + 3) % 251));
    return bytes;
}

class CWebDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(root_.isValid());
        platform::Folders::setProgramFolderOverride(data_.path());
        ASSERT_EQ(CWebDownload::PictureCacheFolder(), data_.path() + QStringLiteral("/Display/"));
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("pics")));
        web_ = std::make_unique<webdouble::WebDouble>(root_.path());
        ASSERT_TRUE(web_->started()) << web_->error().toStdString();
    }
    void TearDown() override { platform::Folders::setProgramFolderOverride(QString()); }

    void serve(const QString& path, const QByteArray& bytes) {
        QFile file(root_.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QString cacheFolder() const { return CWebDownload::PictureCacheFolder(); }
    // A picture the cache already holds for the user.
    void cache(const QString& extension, const QByteArray& bytes) {
        QDir().mkpath(cacheFolder());
        QFile file(CWebDownload::PictureCachePath(kUser, extension));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList temporaryFiles() const {
        return QDir(cacheFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
    }
    // Starts a download of `url` and waits for its end.
    std::optional<Completion> download(const QString& url) {
        auto* webDownload = new CWebDownload(listener_, 7);
        if (!webDownload->Start(url, kUser, 3, kWindow)) {
            delete webDownload;
            return std::nullopt;
        }
        if (!listener_.waitForRemovals(1))
            return std::nullopt;
        EXPECT_EQ(listener_.removed(), std::vector<int>{7});
        const auto completions = listener_.completions();
        EXPECT_EQ(completions.size(), 1u);
        return completions.empty() ? std::nullopt : std::optional(completions.front());
    }

    QTemporaryDir data_;
    QTemporaryDir root_;
    std::unique_ptr<webdouble::WebDouble> web_;
    RecordingListener listener_;
};

struct NameCase {
    const char* url;
    const char* fileName;
    const char* extension;
};

TEST(CWebDownloadNames, FileNameIsThePlainLastPieceAndTheExtensionAShortAlphanumericOne) {
    const NameCase cases[] = {
        {"http://h/pics/a.JPG", "a.JPG", "jpg"},
        {"http://h/pics/a.b.gif", "a.b.gif", "gif"},
        {"http://h/pics/photo", "photo", "uimg"},
        {"http://h:81/kim", "kim", "uimg"},
        {"http://h/pics/", "", "uimg"},
        {"http://h/pics/?name=a.jpg", "", "uimg"},
        {"http://h/pics/x.", "x.", ""},
        {"http://h/../../x.png?a=b", "x.png", "png"},
        {"http://h/pics/..%2F..%2Fx.png", "x.png", "png"},
        {"http://h/pics/x.png%3Fa=b", "x.png?a=b", "uimg"},
        {"http://h/pics/a.verylongext", "a.verylongext", "uimg"},
        {"http://h/pics/a.b-c", "a.b-c", "uimg"},
        {"http://h/pics/a.png%00", "a.png%00", "uimg"},
        {"http://h/pics/%2E%2E", "%2E%2E", "uimg"},
    };
    for (const NameCase& c : cases) {
        const QString fileName = CWebDownload::PictureFileName(QString::fromUtf8(c.url));
        EXPECT_EQ(fileName, QString::fromUtf8(c.fileName)) << c.url;
        EXPECT_FALSE(fileName.contains(u'/')) << c.url;
        EXPECT_EQ(CWebDownload::PictureExtension(fileName), QString::fromUtf8(c.extension))
            << c.url;
    }
}

TEST(CWebDownloadNames, FileKeyIsTheCipherTextWithItsSlashesWrittenAsCodes) {
    // Base64 cipher text holds "/" and no other character a name cannot hold.
    int withSlash = 0;
    for (int n = 0; n < 200 && withSlash < 3; ++n) {
        const QString userId = QStringLiteral("user%1").arg(n);
        QString cipher;
        ASSERT_TRUE(SeedEncryptString(userId, cipher));
        const QString key = CWebDownload::PictureFileKey(userId);
        EXPECT_FALSE(key.contains(u'/')) << userId.toStdString();
        EXPECT_EQ(key, QString(cipher).replace(u'/', QStringLiteral("(b)")))
            << userId.toStdString();
        if (cipher.contains(u'/'))
            ++withSlash;
    }
    EXPECT_EQ(withSlash, 3);
    EXPECT_EQ(CWebDownload::PictureFileKey(QString()), QString());
}

TEST_F(CWebDownloadTest, APictureIsStoredUnderTheUsersCacheName) {
    const QByteArray picture = pictureBytes(3000);
    serve(QStringLiteral("pics/face.JPG"), picture);
    cache(QStringLiteral("jpg"), "old");
    const auto result = download(web_->url(QStringLiteral("pics/face.JPG")));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->path, CWebDownload::PictureCachePath(kUser, QStringLiteral("jpg")));
    EXPECT_EQ(result->userId, kUser);
    EXPECT_EQ(result->window, kWindow);
    EXPECT_EQ(contents(result->path), picture);
    EXPECT_EQ(temporaryFiles(), QStringList());
    const auto requests = web_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].requestLine.startsWith("GET /pics/face.JPG "));
    EXPECT_TRUE(requests[0].headers.contains("Cache-Control: no-cache"));
    EXPECT_TRUE(requests[0].headers.contains("Pragma: no-cache"));
}

TEST_F(CWebDownloadTest, AFileNameWithoutExtensionIsStoredAsUimg) {
    serve(QStringLiteral("pics/photo"), pictureBytes(100));
    const auto result = download(web_->url(QStringLiteral("pics/photo")));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    EXPECT_TRUE(result->path.endsWith(QStringLiteral("_0.uimg"))) << result->path.toStdString();
    EXPECT_EQ(contents(result->path), pictureBytes(100));
}

TEST_F(CWebDownloadTest, AUrlEndingInASlashSucceedsWithNoPathAndFetchesNothing) {
    const auto result = download(web_->url(QStringLiteral("pics/")));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->path, QString());
    EXPECT_TRUE(web_->requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cacheFolder()));
}

TEST_F(CWebDownloadTest, AHostileFileNameStaysAPlainNameInsideTheCacheFolder) {
    serve(QStringLiteral("x.png"), pictureBytes(700));
    const QString url = web_->url(QString()) + QStringLiteral("../../x.png?a=b");
    const auto result = download(url);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->path, CWebDownload::PictureCachePath(kUser, QStringLiteral("png")));
    EXPECT_EQ(contents(result->path), pictureBytes(700));
    EXPECT_EQ(QDir(data_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Display")});
    EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(result->path).fileName()});
}

struct FailureCase {
    const char* name;
    const char* served;  // the file below the web root, with its query
    const char* query;
};

TEST_F(CWebDownloadTest, AFailedDownloadReportsNoPathLeavesNoTemporaryFileAndKeepsTheCache) {
    // A page that holds the marker across the first 512-byte block boundary.
    QByteArray across = pictureBytes(500);
    across += CWebDownload::kNotFoundMarker;
    across += pictureBytes(600);
    serve(QStringLiteral("pics/across.jpg"), across);
    serve(QStringLiteral("pics/face.jpg"), pictureBytes(4000));
    const FailureCase cases[] = {
        {"status 404", "pics/face.jpg", "?status=404"},
        {"missing file", "pics/none.jpg", ""},
        {"marker page", "pics/face.jpg", "?marker=Error%20404--Not%20Found"},
        {"marker across blocks", "pics/across.jpg", "?slow=5"},
        {"cut short", "pics/face.jpg", "?truncate=1000"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        listener_.clear();
        cache(QStringLiteral("jpg"), "old");
        const auto result =
            download(web_->url(QString::fromUtf8(c.served)) + QString::fromUtf8(c.query));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->path, QString());
        EXPECT_EQ(contents(CWebDownload::PictureCachePath(kUser, QStringLiteral("jpg"))), "old");
        EXPECT_EQ(temporaryFiles(), QStringList());
    }
}

TEST_F(CWebDownloadTest, AServerThatCannotBeReachedFails) {
    web_.reset();
    const auto result = download(QStringLiteral("http://127.0.0.1:1/pics/face.jpg"));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->success);
    EXPECT_EQ(temporaryFiles(), QStringList());
}

TEST_F(CWebDownloadTest, APictureThatCannotBeMovedIntoTheCacheFailsAndLeavesNoTemporaryFile) {
    serve(QStringLiteral("pics/face.jpg"), pictureBytes(100));
    const QString cachePath = CWebDownload::PictureCachePath(kUser, QStringLiteral("jpg"));
    ASSERT_TRUE(QDir().mkpath(cachePath + QStringLiteral("/inside")));
    const auto result = download(web_->url(QStringLiteral("pics/face.jpg")));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->path, QString());
    EXPECT_EQ(temporaryFiles(), QStringList());
}

TEST_F(CWebDownloadTest, DownloadsStartedInTheSameMillisecondUseTheirOwnTemporaryFiles) {
    platform::ManualClock clock;
    platform::setClock(&clock);
    serve(QStringLiteral("pics/face.jpg"), pictureBytes(2000));
    const QString url = web_->url(QStringLiteral("pics/face.jpg?slow=20"));
    auto* first = new CWebDownload(listener_, 1);
    auto* second = new CWebDownload(listener_, 2);
    EXPECT_TRUE(first->Start(url, kUser, 0, kWindow));
    EXPECT_TRUE(second->Start(url, kUser, 0, kWindow));
    const bool ended = listener_.waitForRemovals(2);
    platform::setClock(nullptr);
    ASSERT_TRUE(ended);
    for (const Completion& completion : listener_.completions())
        EXPECT_TRUE(completion.success);
    EXPECT_EQ(contents(CWebDownload::PictureCachePath(kUser, QStringLiteral("jpg"))),
              pictureBytes(2000));
    EXPECT_EQ(temporaryFiles(), QStringList());
}

// A reply that takes far longer than any wait of these tests.
class SlowDownloadTest : public CWebDownloadTest {
protected:
    void SetUp() override {
        CWebDownloadTest::SetUp();
        serve(QStringLiteral("pics/slow.jpg"), pictureBytes(512 * 400));
        cache(QStringLiteral("jpg"), "old");
    }
    QString slowUrl() const { return web_->url(QStringLiteral("pics/slow.jpg?slow=200")); }
    bool waitUntilWriting() {
        return pollUntil([&] {
            const QStringList files = temporaryFiles();
            return !files.isEmpty() && QFileInfo(cacheFolder() + files.front()).size() > 0;
        });
    }
    void expectStoppedCleanly() {
        const auto completions = listener_.completions();
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_FALSE(completions[0].success);
        EXPECT_EQ(completions[0].path, QString());
        EXPECT_EQ(listener_.removed(), std::vector<int>{9});
        EXPECT_EQ(temporaryFiles(), QStringList());
        EXPECT_EQ(contents(CWebDownload::PictureCachePath(kUser, QStringLiteral("jpg"))), "old");
    }
};

TEST_F(SlowDownloadTest, RequestStopEndsARunningDownloadAsAFailure) {
    auto* webDownload = new CWebDownload(listener_, 9);
    ASSERT_TRUE(webDownload->Start(slowUrl(), kUser, 0, kWindow));
    ASSERT_TRUE(waitUntilWriting());
    webDownload->RequestStop();
    // The whole reply would take 80 s.
    ASSERT_TRUE(listener_.waitForRemovals(1));
    expectStoppedCleanly();
}

TEST_F(SlowDownloadTest, StartWhileRunningIsRefusedAndTheRunningDownloadGoesOn) {
    serve(QStringLiteral("pics/other.gif"), pictureBytes(100));
    auto* webDownload = new CWebDownload(listener_, 9);
    ASSERT_TRUE(
        webDownload->Start(web_->url(QStringLiteral("pics/slow.jpg?slow=2")), kUser, 0, kWindow));
    EXPECT_FALSE(webDownload->Start(web_->url(QStringLiteral("pics/other.gif")),
                                    QStringLiteral("other"), 0, {}));
    ASSERT_TRUE(listener_.waitForRemovals(1));
    const auto completions = listener_.completions();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].success);
    EXPECT_EQ(completions[0].userId, kUser);
    EXPECT_EQ(completions[0].window, kWindow);
    EXPECT_EQ(contents(completions[0].path), pictureBytes(512 * 400));
    EXPECT_EQ(web_->requests().size(), 1u);
}

TEST_F(SlowDownloadTest, DeletingARunningDownloadStopsItsWorkerAndWaitsForIt) {
    auto* webDownload = new CWebDownload(listener_, 9);
    ASSERT_TRUE(webDownload->Start(slowUrl(), kUser, 0, kWindow));
    ASSERT_TRUE(waitUntilWriting());
    delete webDownload;
    // Everything the worker does happened before the destructor returned.
    expectStoppedCleanly();
}

TEST_F(SlowDownloadTest, RequestStopOnAnIdleDownloadDoesNotStopALaterStart) {
    serve(QStringLiteral("pics/face.jpg"), pictureBytes(100));
    auto* webDownload = new CWebDownload(listener_, 9);
    webDownload->RequestStop();
    ASSERT_TRUE(webDownload->Start(web_->url(QStringLiteral("pics/face.jpg")), kUser, 0, {}));
    ASSERT_TRUE(listener_.waitForRemovals(1));
    EXPECT_TRUE(listener_.completions().at(0).success);
}

}  // namespace
