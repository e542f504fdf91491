// The message archive of 10,000 items of every kind: the time to list it
// and open every item through the item factory (aimed at 1.5 times the
// plain pass or less), and the time of one expiry run, each beside a plain
// pass over the same files: every file of the archive's folders listed and
// read whole, as many bytes as the archive reads. The plain pass runs
// before each measured pass, so both meet the same load on a shared machine;
// "ratio_to_plain" is the median of the measured passes' ratios to the plain
// pass just before each, and "mean_ratio" the mean measured pass over the
// mean plain pass. "timed_ratio" is the median ratio of a plain pass that
// also reads each file's creation time, the one system call per item that
// ordering the listing adds: the floor below which parsing cannot bring the
// ratio. "plain_ms" and "best_ms" are the best plain and measured passes.

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CMDFileDateExpireChecker.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CSendFileMD.h"
#include "client/transfer/archive/CSendGroupMessageMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "client/transfer/archive/ListMDFiles.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "client/transfer/archive/_tagReceiveGroupMessageMD.h"
#include "client/transfer/archive/_tagSendGroupMessageMD.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every kind the archive window lists, with its share of the 10,000 items.
struct KindShare {
    int kind;
    int count;
};
constexpr KindShare kShares[] = {
    {CMDFile::kReceiveMessage, 3000},
    {CMDFile::kSendMessage, 2000},
    {CMDFile::kReceiveFile, 1000},
    {CMDFile::kSendFile, 600},
    {CMDFile::kChatBackup, 800},
    {CMDFile::kWhisperBackup, 400},
    {CMDFile::kEDoc, 1200},
    {CMDFile::kReceiveGroupMessage, 600},
    {CMDFile::kSendGroupMessage, 400},
};

const QString kUser = QStringLiteral("bench");
// The longest retention (a year), so an expiry run over items of the month
// before the clock's day removes nothing.
constexpr int kLongestRetention = 10;
const QDateTime kNow(QDate(2026, 1, 1), QTime(9, 0));

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The time text of the n-th item: within the 30 days before kNow.
QString timeTextOf(int n) {
    const QDateTime at = kNow.addSecs(-1 - static_cast<qint64>(n) * 250);
    return at.toString(u("yyyy년 MM월 dd일 hh:mm:ss"));
}

// A body of a few hundred bytes to a few KB, varying with n.
QString bodyOf(int n) {
    const QString line =
        u("프로젝트 일정 회의 결과를 공유합니다. Please check the attached plan. ");
    return line.repeated(2 + n % 40);
}

QByteArray rtfOf(const QString& plain) {
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") +
           plain.toLatin1().left(200) + "\\par}";
}

_tagMessengerData commonRecord(int kind, int n) {
    _tagMessengerData record;
    record.m_nKind = kind;
    record.m_lstPeer = {{QStringLiteral("kim%1").arg(n % 50), u("김철수")},
                        {QStringLiteral("lee%1").arg(n % 30), u("이영희")}};
    record.m_strTime = timeTextOf(n);
    record.m_strField3 = QStringLiteral("0");
    record.m_strTitle = u("주간 보고 %1").arg(n);
    record.m_strBody = bodyOf(n);
    return record;
}

QByteArray noteImage(int kind, int n) {
    _tagMessengerData record = commonRecord(kind, n);
    const QByteArray rtf = rtfOf(QStringLiteral("Weekly report %1").arg(n));
    record.m_strField3 = QString::number(rtf.size());
    record.m_bReadConfirm = n % 3 == 0;
    return CMDFile::BuildMDImage(CMDFile::BuildMDRecord(record, QByteArray("\f")), rtf);
}

QList<MDFieldEntry> attachmentsOf(int n) {
    return {{false, 300, 300, u("보고서%1.txt").arg(n)}, {false, 120, 120, u("plan.csv")}};
}

QByteArray receivedFileImage(int n) {
    _tagMessengerData record = commonRecord(CMDFile::kReceiveFile, n);
    record.m_strTitle.clear();
    const QList<MDFieldEntry> files = attachmentsOf(n);
    return CMDFile::BuildMDImage(
        CMDFile::BuildMDRecord(record, CFileMD::BuildAttachmentList(files)), QByteArray(420, 'p'));
}

QByteArray sentFileImage(int n) {
    _tagMessengerData record = commonRecord(CMDFile::kSendFile, n);
    record.m_strTitle.clear();
    QList<MDFieldEntry> files = attachmentsOf(n);
    for (MDFieldEntry& file : files)
        file.strName = u("/home/bench/문서/") + file.strName;
    return CMDFile::BuildMDImage(CMDFile::BuildMDRecord(record, CSendFileMD::BuildNamesList(files)),
                                 CSendFileMD::BuildSourceList(files));
}

QByteArray chatImage(int kind, int n) {
    _tagMessengerData record = commonRecord(kind, n);
    record.m_strField3 = QStringLiteral("Nothing");
    record.m_strTitle.clear();
    record.m_strBody = (u("[09:00] 김철수 : 안녕하세요\r\n[09:01] 이영희 : 네, 확인했습니다\r\n"))
                           .repeated(3 + n % 30);
    return CMDFile::BuildMDImage(CMDFile::BuildMDRecord(record, std::nullopt),
                                 rtfOf(QStringLiteral("chat %1").arg(n)));
}

QByteArray alertImage(int n) {
    _tagMessengerData record = commonRecord(CMDFile::kEDoc, n);
    record.m_lstPeer = {{QStringLiteral("approval"), u("결재 시스템")}};
    record.m_strTitle.clear();
    record.m_strBody = u("결재 요청이 도착했습니다");
    const QString trailer = u("결재 요청\n기안 문서 %1\nkim\n김철수\n1204520400\n").arg(n) +
                            bodyOf(n) + u("\fhttp://ep/doc/%1\f전자결재\f").arg(n);
    return CMDFile::BuildMDImage(
        CMDFile::BuildMDRecord(record, platform::Cp949Codec::encode(trailer)), QByteArray());
}

QByteArray receivedGroupImage(int n) {
    _tagReceiveGroupMessageMD record;
    record.m_lstPeer = {{QStringLiteral("kim%1").arg(n % 50), u("김철수")}};
    record.m_strTime = timeTextOf(n);
    record.m_strMessageKey = QStringLiteral("GM-%1").arg(n);
    record.m_strSubject = u("공지 %1").arg(n);
    record.m_strBody = bodyOf(n);
    record.m_bUrgent = n % 5 == 0;
    const QList<MDGroupFileEntry> files = {{u("공지.doc"), false, 2048, 2048, u("KEY-%1").arg(n)}};
    return CMDFile::BuildMDImage(CReceiveGroupMessageMD::BuildRecord(record),
                                 CReceiveGroupMessageMD::BuildFileList(files));
}

QByteArray sentGroupImage(int n) {
    _tagSendGroupMessageMD record;
    record.m_lstReceiver = {{QStringLiteral("D100"), u("개발팀"), false, true},
                            {QStringLiteral("lee"), u("이영희"), true, false}};
    record.m_strTime = timeTextOf(n);
    record.m_strMessageKey = QStringLiteral("GM-%1").arg(n);
    record.m_strSubject = u("회의 %1").arg(n);
    record.m_strBody = bodyOf(n);
    const QList<MDFieldEntry> files = {{false, 10, 10, u("a.txt")}};
    return CMDFile::BuildMDImage(CSendGroupMessageMD::BuildRecord(record, "a.txt\v10"),
                                 CSendGroupMessageMD::BuildFileList(files));
}

QByteArray imageOf(int kind, int n) {
    switch (kind) {
        case CMDFile::kReceiveMessage:
        case CMDFile::kSendMessage:
            return noteImage(kind, n);
        case CMDFile::kReceiveFile:
            return receivedFileImage(n);
        case CMDFile::kSendFile:
            return sentFileImage(n);
        case CMDFile::kChatBackup:
        case CMDFile::kWhisperBackup:
            return chatImage(kind, n);
        case CMDFile::kEDoc:
            return alertImage(n);
        case CMDFile::kReceiveGroupMessage:
            return receivedGroupImage(n);
        case CMDFile::kSendGroupMessage:
            return sentGroupImage(n);
    }
    return {};
}

// The archive of the user kUser in a temporary folder under /tmp, made once
// and removed at exit, with the settings that point at it and the manual
// clock the expiry runs read. Those are in force only while an InForce lives,
// so the other benchmarks of the program keep their own.
class ArchiveBed {
public:
    class InForce {
    public:
        explicit InForce(ArchiveBed& bed)
            : config_(CEnviromentInfo_::GetConfigFilePath()),
              user_(CMyInfo_::GetUserId()),
              clock_(&platform::clock()) {
            CEnviromentInfo_::SetConfigFilePath(bed.configPath_);
            CMyInfo_::SetUserId(kUser);
            platform::setClock(&bed.clock_);
        }
        ~InForce() {
            platform::setClock(clock_);
            CMyInfo_::SetUserId(user_);
            CEnviromentInfo_::SetConfigFilePath(config_);
        }
        InForce(const InForce&) = delete;
        InForce& operator=(const InForce&) = delete;

    private:
        QString config_;
        QString user_;
        platform::Clock* clock_;
    };

    static ArchiveBed& Instance() {
        static ArchiveBed bed;
        return bed;
    }

    bool ready() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    int itemCount() const { return itemCount_; }
    qint64 byteCount() const { return byteCount_; }
    const QStringList& folders() const { return folders_; }

private:
    ArchiveBed() : dir_(QStringLiteral("/tmp/tessaly-archive-bench-XXXXXX")), clock_(kNow) {
        if (!dir_.isValid()) {
            error_ = QStringLiteral("cannot make a temporary folder");
            return;
        }
        configPath_ = dir_.filePath(QStringLiteral("Messenger.Config"));
        writeSettings();
        const InForce inForce(*this);
        if (ready())
            writeItems();
    }

    void writeSettings() {
        const QString base = dir_.filePath(QStringLiteral("archive"));
        CIniWriter writer(configPath_);
        const QString section = QString::fromLatin1(settings::kMessengerAppInfo);
        if (!QDir().mkpath(base) ||
            !writer.WriteString(section, QString::fromLatin1(settings::kDefaultMdPath), base) ||
            !writer.WriteString(section, QStringLiteral("DELETE_MD_METHOD"),
                                QString::number(kLongestRetention)))
            error_ = QStringLiteral("cannot write the settings");
    }

    void writeItems() {
        int n = 0;
        int sequence = 0;
        const auto next = [&sequence] { return sequence++ % 100; };
        for (const KindShare& share : kShares) {
            folders_ << CQuarrowMessengerApp::Instance().GetMDFolder(
                CMDFile::FolderOfKind(share.kind), kUser);
            for (int i = 0; i < share.count && ready(); ++i, ++n) {
                const QByteArray image = imageOf(share.kind, n);
                QString path;
                if (!CMDFile::WriteNewMDItem(folders_.last(), share.kind, 1700000000 + n, next,
                                             image, false, path, error_))
                    return;
                ++itemCount_;
                byteCount_ += image.size();
            }
        }
    }

    QTemporaryDir dir_;
    QString configPath_;
    platform::ManualClock clock_;
    QString error_;
    QStringList folders_;
    int itemCount_ = 0;
    qint64 byteCount_ = 0;
};

// Reads the file at path whole into buffer: open, size, one read, close.
// Returns the bytes read.
qint64 ReadWhole(const char* path, std::vector<char>& buffer) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    qint64 got = 0;
    struct stat info {};
    if (fstat(fd, &info) == 0) {
        buffer.resize(static_cast<size_t>(info.st_size));
        got = std::max<ssize_t>(read(fd, buffer.data(), buffer.size()), 0);
        benchmark::DoNotOptimize(buffer.data());
    }
    close(fd);
    return got;
}

// Lists the folders with std::filesystem and reads every file whole;
// returns the bytes read.
qint64 PlainListAndRead(const QStringList& folders) {
    qint64 total = 0;
    std::vector<char> buffer;
    for (const QString& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString()))
            total += ReadWhole(entry.path().c_str(), buffer);
    }
    return total;
}

// The plain pass with the one system call more per file that ordering the
// items by creation time needs: each entry's birth time, read as the
// listing reads it. What the archive adds beyond this is its own work.
qint64 TimedListAndRead(const QStringList& folders) {
    qint64 total = 0;
    std::vector<char> buffer;
    for (const QString& folder : folders) {
        const QByteArray name = QFile::encodeName(folder);
        DIR* dir = opendir(name.constData());
        if (dir == nullptr)
            continue;
        while (const struct dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            struct statx times {};
            if (statx(dirfd(dir), entry->d_name, 0, STATX_TYPE | STATX_BTIME | STATX_MTIME,
                      &times) != 0)
                continue;
            benchmark::DoNotOptimize(times.stx_btime.tv_nsec);
            total += ReadWhole((name + entry->d_name).constData(), buffer);
        }
        closedir(dir);
    }
    return total;
}

// Reads the fields the archive window shows for an item.
void readFields(const IMD& item) {
    QList<QPair<QString, QString>> peers;
    item.GetPeers(peers);
    benchmark::DoNotOptimize(peers);
    benchmark::DoNotOptimize(item.GetTimeText());
    benchmark::DoNotOptimize(item.GetTitle());
    benchmark::DoNotOptimize(item.GetBody());
    benchmark::DoNotOptimize(item.HasAttachments());
    benchmark::DoNotOptimize(item.GetFileLength());
}

// Lists every kind as the expiry run does, opening each item as it is found
// and reading its fields, then takes the items newest first; returns the
// items that loaded.
int ListAndOpenAll() {
    int loaded = 0;
    for (const KindShare& share : kShares) {
        VisitMDFiles(
            share.kind,
            [](const QString& path) {
                const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
                if (!item || !item->IsLoaded())
                    return false;
                readFields(*item);
                return true;
            },
            [&loaded](const QString&, bool itemLoaded) { loaded += itemLoaded ? 1 : 0; });
    }
    return loaded;
}

int FileCount(const QStringList& folders) {
    int count = 0;
    for (const QString& folder : folders)
        count += static_cast<int>(QDir(folder).entryList(QDir::Files).size());
    return count;
}

ArchiveBed* ReadyBed(benchmark::State& state) {
    ArchiveBed& bed = ArchiveBed::Instance();
    if (!bed.ready()) {
        state.SkipWithError(bed.error().toStdString().c_str());
        return nullptr;
    }
    return &bed;
}

double SecondsOf(const std::function<void()>& pass) {
    const Clock::time_point start = Clock::now();
    pass();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The times of the measured passes and of the plain and timed passes run
// beside them.
class PassTimes {
public:
    // Runs a plain pass, a timed one, then the measured one, and gives the
    // measured one's time to the benchmark. False, with the benchmark
    // skipped, when a baseline read other bytes than the archive holds.
    bool Measure(benchmark::State& state, const ArchiveBed& bed,
                 const std::function<void()>& measured) {
        qint64 plainBytes = 0;
        qint64 timedBytes = 0;
        plain_.push_back(SecondsOf([&] { plainBytes = PlainListAndRead(bed.folders()); }));
        timed_.push_back(SecondsOf([&] { timedBytes = TimedListAndRead(bed.folders()); }));
        if (plainBytes != bed.byteCount() || timedBytes != bed.byteCount()) {
            state.SkipWithError("a plain pass read other bytes than were written");
            return false;
        }
        measured_.push_back(SecondsOf(measured));
        state.SetIterationTime(measured_.back());
        return true;
    }

    void Report(benchmark::State& state, const ArchiveBed& bed) const {
        if (measured_.empty())
            return;
        state.counters["ratio_to_plain"] = medianRatio(measured_, plain_);
        state.counters["mean_ratio"] = mean(measured_) / mean(plain_);
        state.counters["timed_ratio"] = medianRatio(timed_, plain_);
        state.counters["plain_ms"] = best(plain_) * 1000;
        state.counters["best_ms"] = best(measured_) * 1000;
        state.SetItemsProcessed(state.iterations() * bed.itemCount());
    }

private:
    static double best(const std::vector<double>& seconds) {
        return *std::min_element(seconds.begin(), seconds.end());
    }
    // The median of the passes' ratios, each to the plain pass run just
    // before it: a burst of load elsewhere meets both sides of a ratio.
    static double medianRatio(const std::vector<double>& seconds,
                              const std::vector<double>& plain) {
        std::vector<double> ratios;
        for (size_t i = 0; i < seconds.size(); ++i)
            ratios.push_back(seconds[i] / plain[i]);
        std::sort(ratios.begin(), ratios.end());
        const size_t middle = ratios.size() / 2;
        return ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
    }
    static double mean(const std::vector<double>& seconds) {
        return std::accumulate(seconds.begin(), seconds.end(), 0.0) /
               static_cast<double>(seconds.size());
    }

    std::vector<double> plain_;
    std::vector<double> timed_;
    std::vector<double> measured_;
};

void BM_PlainListAndRead(benchmark::State& state) {
    ArchiveBed* bed = ReadyBed(state);
    if (!bed)
        return;
    for (auto _ : state) {
        if (PlainListAndRead(bed->folders()) != bed->byteCount()) {
            state.SkipWithError("the plain pass read other bytes than were written");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * bed->itemCount());
    state.SetBytesProcessed(state.iterations() * bed->byteCount());
}
BENCHMARK(BM_PlainListAndRead)->Unit(benchmark::kMillisecond);

void BM_ArchiveListAndOpen(benchmark::State& state) {
    ArchiveBed* bed = ReadyBed(state);
    if (!bed)
        return;
    const ArchiveBed::InForce inForce(*bed);
    PassTimes times;
    for (auto _ : state) {
        int loaded = 0;
        if (!times.Measure(state, *bed, [&loaded] { loaded = ListAndOpenAll(); }))
            return;
        if (loaded != bed->itemCount()) {
            state.SkipWithError("not every item loaded");
            return;
        }
    }
    times.Report(state, *bed);
}
BENCHMARK(BM_ArchiveListAndOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void BM_ExpiryRun(benchmark::State& state) {
    ArchiveBed* bed = ReadyBed(state);
    if (!bed)
        return;
    const ArchiveBed::InForce inForce(*bed);
    CMDFileDateExpireChecker& checker = CMDFileDateExpireChecker::Instance();
    checker.SetItemTimeReader(nullptr);
    PassTimes times;
    for (auto _ : state) {
        checker.SetCheckRequested(true);
        if (!times.Measure(state, *bed, [&checker] { checker.Run(); }))
            return;
        if (checker.IsCheckRequested()) {
            state.SkipWithError("the expiry run did not run");
            return;
        }
    }
    if (FileCount(bed->folders()) != bed->itemCount()) {
        state.SkipWithError("the expiry run removed items");
        return;
    }
    times.Report(state, *bed);
}
BENCHMARK(BM_ExpiryRun)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

}  // namespace
