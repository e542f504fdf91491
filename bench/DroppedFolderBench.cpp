// A folder of 10,000 files dropped on the attached-file list, through every
// check a file meets (it opens, its size, the MAX_FILE limit alone and with
// the rows before, the exact path not listed yet) until all are rows,
// beside a plain walk of the same folder that stats and opens each file
// once. The list should stay within twice the plain walk.

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/messages/CFileListView.h"
#include "core/CDBEmulator.h"
#include "platform/ScriptedPrompt.h"

namespace {

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 1000;
constexpr int kFiles = kFolders * kFilesPerFolder;

// The dropped folder, made once: ten sub-folders of a thousand small files.
const QString& DroppedFolder() {
    static QTemporaryDir root;
    static const bool made = [] {
        for (int folder = 0; folder < kFolders; ++folder) {
            const QString sub = QStringLiteral("part%1").arg(folder, 2, 10, QChar(u'0'));
            QDir(root.path()).mkpath(sub);
            for (int file = 0; file < kFilesPerFolder; ++file) {
                QFile out(root.filePath(
                    sub + QStringLiteral("/file%1.dat").arg(file, 4, 10, QChar(u'0'))));
                if (!out.open(QIODevice::WriteOnly))
                    return false;
                out.write(QByteArray(100, 'x'));
            }
        }
        return true;
    }();
    static const QString path = made ? root.path() : QString();
    return path;
}

void BM_DroppedFolderThroughTheChecks(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    const QString folder = DroppedFolder();
    if (folder.isEmpty())
        return state.SkipWithError("the folder could not be made");
    platform::ScriptedPrompt prompts;
    platform::setPrompt(&prompts);
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MAX_FILE:100"));
    for (auto _ : state) {
        auto list = std::make_unique<CFileListView>();
        list->InitColumns();
        list->DropFiles({folder});
        if (list->GetFileCount() != kFiles || !prompts.requests().isEmpty())
            return state.SkipWithError("the drop did not take every file");
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    platform::setPrompt(nullptr);
    state.counters["files_per_s"] = benchmark::Counter(double(kFiles) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

struct PlainFile {
    QString path;
    qint64 size;
    QDateTime modified;
};

void BM_DroppedFolderPlainWalk(benchmark::State& state) {
    const QString folder = DroppedFolder();
    if (folder.isEmpty())
        return state.SkipWithError("the folder could not be made");
    for (auto _ : state) {
        std::vector<PlainFile> files;
        QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            const QFileInfo info(path);
            const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            if (descriptor >= 0)
                ::close(descriptor);
            files.push_back({path, info.size(), info.lastModified()});
        }
        if (files.size() != std::size_t(kFiles))
            return state.SkipWithError("the walk missed files");
        benchmark::DoNotOptimize(files.data());
    }
    state.counters["files_per_s"] = benchmark::Counter(double(kFiles) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DroppedFolderThroughTheChecks)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DroppedFolderPlainWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
