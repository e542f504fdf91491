// The user-picture agent's cached-picture lookup in a cache folder holding
// the pictures of 10,000 users, beside one stat of a known file name in the
// same folder: a menu or a window asks the cache before every download, so
// the lookup should cost about what a look at one file costs (target: within
// 10 times). The folder is as it is between downloads: its last change lies
// some seconds back.

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "client/popups/CUserPictureAgent.h"
#include "core/CWebDownload.h"
#include "platform/Folders.h"

namespace {

constexpr int kUsers = 10000;
const char* const kExtensions[] = {"jpg", "gif", "bmp", "uimg"};

QString userId(int n) {
    return QStringLiteral("user%1").arg(n, 5, 10, QLatin1Char('0'));
}

// A program folder whose picture cache holds one file for every user.
class PictureCacheFolder {
public:
    PictureCacheFolder() {
        platform::Folders::setProgramFolderOverride(m_program.path());
        m_folder = CWebDownload::PictureCacheFolder();
        QDir().mkpath(m_folder);
        for (int n = 0; n < kUsers; ++n) {
            QFile file(m_folder + CWebDownload::PictureFileKey(userId(n)) + QStringLiteral("_0.") +
                       QLatin1String(kExtensions[n % 4]));
            if (file.open(QIODevice::WriteOnly))
                file.write("picture");
        }
        const std::filesystem::path folder(m_folder.toStdU16String());
        std::filesystem::last_write_time(
            folder, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    }
    ~PictureCacheFolder() { platform::Folders::setProgramFolderOverride(QString()); }
    QString Folder() const { return m_folder; }

private:
    QTemporaryDir m_program;
    QString m_folder;
};

void BM_UserPictureCachedLookup(benchmark::State& state) {
    PictureCacheFolder cache;
    int n = 0;
    int found = 0;
    for (auto _ : state) {
        int number = -1;
        const QString path = CUserPictureAgent::FindCachedPicture(userId(n), number);
        found += path.isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(path);
        n = (n + 7919) % kUsers;
    }
    // Three of every four users have a picture the cache offers.
    state.counters["found_share"] =
        benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UserPictureCachedLookup);

void BM_UserPictureKnownNameStat(benchmark::State& state) {
    PictureCacheFolder cache;
    const QByteArray known =
        QFile::encodeName(cache.Folder() + CWebDownload::PictureFileKey(userId(1)) +
                          QStringLiteral("_0.gif"));
    for (auto _ : state) {
        struct stat status {};
        benchmark::DoNotOptimize(::stat(known.constData(), &status));
    }
}
BENCHMARK(BM_UserPictureKnownNameStat);

}  // namespace
