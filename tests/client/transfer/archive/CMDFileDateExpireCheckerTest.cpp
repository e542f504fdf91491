#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CMDFileDateExpireChecker.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "client/transfer/archive/ListMDFiles.h"
#include "client/transfer/archive/MDFolderScope.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "tests/platform/TestThreads.h"

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A received note as a Windows client writes it, dated by timeText.
QByteArray noteFile(const QString& timeText) {
    const QByteArray text = platform::Cp949Codec::encode(u("kim\n김철수\t") + timeText +
                                                         u("\t0\t회의{{{TACSS}}}내일 10시\t\f"));
    return CMDFile::FormatMDHeader(text.size()) + text;
}

QString timeTextOf(int year, int month, int day, const char* clock = "15:30:00") {
    return QString::asprintf("%04d", year) + u("년 ") + QString::asprintf("%02d", month) +
           u("월 ") + QString::asprintf("%02d", day) + u("일 ") + QString::fromLatin1(clock);
}

void setModified(const QString& path, qint64 seconds) {
    struct utimbuf times {};
    times.actime = static_cast<time_t>(seconds);
    times.modtime = static_cast<time_t>(seconds);
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

bool birthTimeKnown(const QString& path) {
    struct statx info {};
    return statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME, &info) == 0 &&
           (info.stx_mask & STATX_BTIME);
}

// An archive under a temporary folder for the user "kim", a log file and a
// manual clock.
class ArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.path() + u("/archive/");
        ASSERT_TRUE(QDir().mkpath(base_));
        config_ = dir_.path() + u("/Messenger.Config");
        CEnviromentInfo_::SetConfigFilePath(config_);
        writeSetting("DEFAULT_MD_PATH", base_);
        CMyInfo_::SetUserId(u("kim"));
        platform::setClock(&clock_);
        CMDFileDateExpireChecker::Instance().SetItemTimeReader(nullptr);
        CMDFileDateExpireChecker::Instance().SetCheckRequested(false);
    }
    void TearDown() override {
        CLogFile::Instance().Close();
        platform::setClock(nullptr);
        CMDFileDateExpireChecker::Instance().SetItemTimeReader(nullptr);
    }

    void writeSetting(const char* key, const QString& value) {
        ASSERT_TRUE(CIniWriter(config_).WriteString(u("MessengerAppInfo"), QString::fromLatin1(key),
                                                    value));
    }
    QString folderOf(int kind) {
        return CQuarrowMessengerApp::Instance().GetMDFolder(CMDFile::FolderOfKind(kind), u("kim"));
    }
    // A note item of the kind's folder named name, dated timeText.
    QString addItem(int kind, const QString& name, const QString& timeText) {
        const QString path = folderOf(kind) + name;
        EXPECT_TRUE(writeBytes(path, noteFile(timeText))) << path.toStdString();
        return path;
    }
    void setNow(const QDate& date, const QTime& time) {
        clock_.advance(QDateTime(date, time).toMSecsSinceEpoch() -
                       clock_.now().toMSecsSinceEpoch());
    }

    QTemporaryDir dir_;
    QString base_;
    QString config_;
    platform::ManualClock clock_;
};

QStringList names(const QStringList& paths) {
    QStringList result;
    for (const QString& path : paths)
        result.append(QFileInfo(path).fileName());
    return result;
}

// The listing

using ListMDFilesTest = ArchiveFixture;

TEST_F(ListMDFilesTest, NewestFirstByCreationTime) {
    const QString folder = folderOf(CMDFile::kReceiveMessage);
    // Created in this order, not the order of their names; the modification
    // times agree so either time source gives the same order.
    const QStringList created{u("b.rmb"), u("c.rmb"), u("a.rmb")};
    qint64 modified = 1200000000;
    for (const QString& name : created) {
        ASSERT_TRUE(writeBytes(folder + name, "x"));
        setModified(folder + name, modified);
        modified += 3600;
        // Creation stamps are coarser than a nanosecond on some file systems.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    QStringList files{u("stale")};
    ListMDFiles(CMDFile::kReceiveMessage, files);
    EXPECT_EQ(names(files), (QStringList{u("a.rmb"), u("c.rmb"), u("b.rmb")}));
    EXPECT_EQ(files.first(), folder + u("a.rmb"));
}

TEST_F(ListMDFilesTest, ModificationTimeStandsInOnlyWithoutBirthTime) {
    const QString folder = folderOf(CMDFile::kSendMessage);
    ASSERT_TRUE(writeBytes(folder + u("first.smb"), "x"));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(writeBytes(folder + u("second.smb"), "x"));
    // The older file was modified last.
    setModified(folder + u("second.smb"), 1200000000);
    setModified(folder + u("first.smb"), 1300000000);
    QStringList files;
    ListMDFiles(CMDFile::kSendMessage, files);
    if (birthTimeKnown(folder + u("first.smb")))
        EXPECT_EQ(names(files), (QStringList{u("second.smb"), u("first.smb")}));
    else
        EXPECT_EQ(names(files), (QStringList{u("first.smb"), u("second.smb")}));
}

TEST_F(ListMDFilesTest, MatchesTheKindsExtensionInAnyCase) {
    const QString folder = folderOf(CMDFile::kReceiveMessage);
    for (const char* name : {"a.rmb", "b.RMB", "c.Rmb", ".rmb", "d.smb", "e.rmbx", "f.rmb.bak",
                             "grmb", "h.rfb", "i.wb"})
        ASSERT_TRUE(writeBytes(folder + QString::fromLatin1(name), "x"));
    ASSERT_TRUE(QDir().mkdir(folder + u("sub.rmb")));
    QStringList files;
    ListMDFiles(CMDFile::kReceiveMessage, files);
    files.sort();
    EXPECT_EQ(names(files), (QStringList{u(".rmb"), u("a.rmb"), u("b.RMB"), u("c.Rmb")}));
}

// The search order that equal times are reversed from: by name in lower
// case, so "B" sorts after "[" and "_" though it comes before them in its own
// case. Every entry but a folder is listed, links followed.
TEST(FindMDFilesIn, OrdersByNameIgnoringCaseAndSkipsOnlyFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u("/");
    for (const char* name : {"c.rmb", "Zeta.RMB", "B_x.rmb", "ab.rmb", "a_b.rmb", "a.rmb", "_a.rmb",
                             "[x].rmb", ".hidden.rmb", "other.smb"})
        ASSERT_TRUE(writeBytes(folder + QString::fromLatin1(name), "x"));
    ASSERT_TRUE(writeBytes(folder + u("가.rmb"), "x"));
    ASSERT_TRUE(QDir().mkdir(folder + u("sub.rmb")));
    ASSERT_TRUE(QDir().mkdir(folder + u("target")));
    const auto link = [&folder](const char* target, const char* name) {
        return ::symlink((folder + QString::fromLatin1(target)).toUtf8().constData(),
                         (folder + QString::fromLatin1(name)).toUtf8().constData()) == 0;
    };
    ASSERT_TRUE(link("a.rmb", "link.rmb"));
    ASSERT_TRUE(link("missing", "lost.rmb"));
    ASSERT_TRUE(link("target", "dirlink.rmb"));

    const QList<MDFileEntry> found = FindMDFilesIn(folder, u("rmb"));
    QStringList paths;
    for (const MDFileEntry& entry : found)
        paths.append(entry.path);
    EXPECT_EQ(names(paths),
              (QStringList{u(".hidden.rmb"), u("[x].rmb"), u("_a.rmb"), u("a.rmb"), u("a_b.rmb"),
                           u("ab.rmb"), u("B_x.rmb"), u("c.rmb"), u("link.rmb"), u("lost.rmb"),
                           u("Zeta.RMB"), u("가.rmb")}));
    ASSERT_EQ(found.size(), 12);
    EXPECT_EQ(found[0].path, folder + u(".hidden.rmb"));
    EXPECT_EQ(found[3].created, MDFileCreationTime(folder + u("a.rmb")));
    EXPECT_GT(found[3].created, 0);
    EXPECT_EQ(found[8].created, found[3].created) << "a link has its target's time";
    EXPECT_EQ(found[9].created, 0) << "a link that leads nowhere";
    EXPECT_TRUE(FindMDFilesIn(folder + u("absent/"), u("rmb")).isEmpty());
    EXPECT_TRUE(FindMDFilesIn(folder, QString()).isEmpty());
}

// Names written in other letters that fold to the extension's, and names
// that are not UTF-8, are matched as text, as the folder's search does.
TEST(FindMDFilesIn, MatchesTheExtensionAsText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u("/");
    const QByteArray raw = QFile::encodeName(folder);
    const QByteArray created[] = {
        "a.smb", "b.SMB", u("c.\u017Fmb").toUtf8(), u("d.\u017FMB").toUtf8(), u("가.smb").toUtf8(),
        "\xff\xfe.smb", "e.smb\xff", "f.sm", "g.rmb", "smb",
    };
    for (const QByteArray& name : created) {
        const int fd = ::open((raw + name).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0) << name.toHex().constData();
        ::close(fd);
    }
    QStringList paths;
    for (const MDFileEntry& entry : FindMDFilesIn(folder, u("smb")))
        paths.append(entry.path);
    // The temporary folder cannot remove names that are not UTF-8.
    for (const QByteArray& name : created)
        ::unlink((raw + name).constData());
    EXPECT_EQ(names(paths), (QStringList{u("a.smb"), u("b.SMB"), u("c.\u017Fmb"), u("d.\u017FMB"),
                                         u("가.smb"), u("\uFFFD\uFFFD.smb")}));
    EXPECT_EQ(paths.first(), folder + u("a.smb"));
}

// Hard links share their file's birth time and a link its target's, so a
// folder can hold many names with one time, in either case and with odd
// characters: they come by name backwards, as the search's order reversed,
// and a link that leads nowhere, with no time, comes last.
TEST(ListMDFilesIn, EqualTimesComeByNameBackwards) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u("/");
    const auto native = [&folder](const QString& name) { return QFile::encodeName(folder + name); };
    ASSERT_TRUE(writeBytes(folder + u("a.rmb"), "x"));
    for (const QString& name : {u("B.rmb"), u("b.RMB"), u("[x].rmb"), u("_a.rmb"), u("가.rmb"),
                                u("with space.rmb"), u("new\nline.rmb")})
        ASSERT_EQ(::link(native(u("a.rmb")).constData(), native(name).constData()), 0)
            << name.toStdString();
    ASSERT_EQ(::symlink(native(u("a.rmb")).constData(), native(u("link.rmb")).constData()), 0);
    ASSERT_EQ(::symlink(native(u("missing")).constData(), native(u("lost.rmb")).constData()), 0);
    ASSERT_TRUE(QDir().mkdir(folder + u("sub.rmb")));
    ASSERT_TRUE(writeBytes(folder + u("other.smb"), "x"));
    for (const QString& name : {u("c.rmb"), u("D.RMB")}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_TRUE(writeBytes(folder + name, "x"));
    }

    const QStringList listed = ListMDFilesIn(folder, u("rmb"));
    EXPECT_EQ(names(listed),
              (QStringList{u("D.RMB"), u("c.rmb"), u("가.rmb"), u("with space.rmb"),
                           u("new\nline.rmb"), u("link.rmb"), u("b.RMB"), u("B.rmb"), u("a.rmb"),
                           u("_a.rmb"), u("[x].rmb"), u("lost.rmb")}));
    EXPECT_EQ(listed, OrderNewestFirst(FindMDFilesIn(folder, u("rmb"))));
    EXPECT_EQ(listed.first(), folder + u("D.RMB"));
}

TEST_F(ListMDFilesTest, UnknownKindGivesNothing) {
    QStringList files{u("stale")};
    ListMDFiles(6, files);
    EXPECT_TRUE(files.isEmpty());
    ListMDFiles(0, files);
    EXPECT_TRUE(files.isEmpty());
}

// Every item is read once, in the folder's order, before any is visited;
// the visits come in the listing's order, each with its own read.
TEST_F(ListMDFilesTest, VisitHandsOutWhatTheListingGivesInItsOrderWithItsRead) {
    const int days[] = {5, 7, 6, 9, 8};
    int day = 0;
    for (const char* name : {"b.rmb", "A.rmb", "c.RMB", "d.smb", "e.rmbx", "f.rmb", "g.rmb"}) {
        addItem(CMDFile::kReceiveMessage, QString::fromLatin1(name),
                timeTextOf(2008, 3, days[day++ % 5]));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QStringList listed;
    ListMDFiles(CMDFile::kReceiveMessage, listed);
    ASSERT_EQ(listed.size(), 5);
    QStringList read;
    QStringList visited;
    QStringList readAtVisit;
    VisitMDFiles(
        CMDFile::kReceiveMessage,
        [&](const QString& path) {
            EXPECT_TRUE(visited.isEmpty());
            read.append(path);
            const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
            return item && item->IsLoaded() ? item->GetTimeText() : QString();
        },
        [&](const QString& path, const QString& timeText) {
            visited.append(path);
            const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
            readAtVisit.append(item && item->IsLoaded() ? item->GetTimeText() : QString());
            EXPECT_EQ(timeText, readAtVisit.last()) << path.toStdString();
        });
    EXPECT_EQ(visited, listed);
    QStringList readSorted = read;
    QStringList listedSorted = listed;
    readSorted.sort();
    listedSorted.sort();
    EXPECT_EQ(readSorted, listedSorted);
    visited.clear();
    VisitMDFiles(
        6, [](const QString&) { return 0; },
        [&](const QString& path, int) { visited.append(path); });
    EXPECT_TRUE(visited.isEmpty());
}

// While a listing's items are read they are opened from the folder that
// was listed, even when it is moved meanwhile; any other path, and every
// path once the reads are over, is walked as given.
TEST_F(ListMDFilesTest, VisitOpensTheListedFolderOnlyWhileItRuns) {
    const QString folder = folderOf(CMDFile::kReceiveMessage);
    const QString item = addItem(CMDFile::kReceiveMessage, u("1.rmb"), timeTextOf(2008, 3, 5));
    ASSERT_TRUE(QDir().mkdir(folder + u("sub")));
    const QString nested = folder + u("sub/2.rmb");
    ASSERT_TRUE(writeBytes(nested, noteFile(timeTextOf(2008, 3, 6))));
    const QString moved = dir_.path() + u("/moved/");
    const auto loads = [](const QString& path) {
        const std::unique_ptr<IMD> opened(CreateMDFromFile(path, nullptr));
        return opened && opened->IsLoaded();
    };
    struct Seen {
        bool item;
        bool nested;
        bool dotted;
    };
    std::optional<Seen> seen;
    bool visited = false;
    VisitMDFiles(
        CMDFile::kReceiveMessage,
        [&](const QString& path) {
            EXPECT_EQ(path, item);
            EXPECT_TRUE(QDir().rename(folder, moved));
            seen = Seen{loads(item), loads(nested), loads(folder + u("./1.rmb"))};
            EXPECT_TRUE(QDir().rename(moved, folder));
            return true;
        },
        [&](const QString& path, bool) {
            // The reads are over: the path is walked as given again.
            EXPECT_TRUE(QDir().rename(folder, moved));
            visited = !loads(path);
            EXPECT_TRUE(QDir().rename(moved, folder));
        });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(visited);
    EXPECT_TRUE(seen->item);
    EXPECT_FALSE(seen->nested);
    EXPECT_FALSE(seen->dotted);
    ASSERT_TRUE(QDir().rename(folder, moved));
    EXPECT_FALSE(loads(item));
    EXPECT_TRUE(loads(moved + u("1.rmb")));
}

TEST(MDFolderScope, HoldsOnlyTheEntriesOfItsFolderOnItsThread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    const char* name = nullptr;
    EXPECT_EQ(MDFolderScope::FolderHolding((folder + "a.rmb").constData(), name), -1);
    {
        const MDFolderScope scope(QFile::decodeName(folder));
        ASSERT_GE(scope.fd(), 0);
        const struct {
            const char* entry;
            bool held;
        } cases[] = {{"a.rmb", true}, {".hidden", true}, {"", false},  {".", false},
                     {"..", false},   {"sub/a.rmb", false}, {"/a", false}};
        for (const auto& c : cases) {
            name = nullptr;
            const QByteArray path = folder + c.entry;
            EXPECT_EQ(MDFolderScope::FolderHolding(path.constData(), name) == scope.fd(), c.held)
                << c.entry;
            if (c.held) {
                EXPECT_STREQ(name, c.entry);
            }
        }
        EXPECT_EQ(MDFolderScope::FolderHolding((folder.chopped(1) + "x/a.rmb").constData(), name),
                  -1);
        int elsewhere = 0;
        std::thread([&] {
            const char* other = nullptr;
            elsewhere = MDFolderScope::FolderHolding((folder + "a.rmb").constData(), other);
        }).join();
        EXPECT_EQ(elsewhere, -1);
        const MDFolderScope inner(QFile::decodeName(folder + "sub/"));
        EXPECT_EQ(inner.fd(), -1);
        EXPECT_EQ(MDFolderScope::FolderHolding((folder + "a.rmb").constData(), name), scope.fd());
    }
    EXPECT_EQ(MDFolderScope::FolderHolding((folder + "a.rmb").constData(), name), -1);
}

TEST(OrderNewestFirst, EqualTimesComeInReverseOfTheSearch) {
    struct Case {
        const char* name;
        QList<MDFileEntry> found;
        QStringList expected;
    };
    const Case cases[] = {
        {"distinct", {{u("a"), 1}, {u("b"), 3}, {u("c"), 2}}, {u("b"), u("c"), u("a")}},
        {"all equal", {{u("a"), 5}, {u("b"), 5}, {u("c"), 5}}, {u("c"), u("b"), u("a")}},
        {"some equal",
         {{u("a"), 5}, {u("b"), 9}, {u("c"), 5}, {u("d"), 1}},
         {u("b"), u("c"), u("a"), u("d")}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderNewestFirst(c.found), c.expected) << c.name;
}

// Retention and the age rule

TEST(CMDFileDateExpireChecker, RetentionTable) {
    const std::pair<int, std::optional<qint64>> cases[] = {
        {0, std::nullopt},  {1, 24},   {2, 72},   {3, 120},  {4, 168},   {5, 336},
        {6, 744},           {7, 1488}, {8, 2976}, {9, 4464}, {10, 8928}, {11, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& [method, hours] : cases)
        EXPECT_EQ(CMDFileDateExpireChecker::RetentionHours(method), hours) << method;
}

TEST(CMDFileDateExpireChecker, ItemDayFromTheTimeText) {
    struct Case {
        const char* text;
        std::optional<QDate> day;
        bool impossible;
    };
    const Case cases[] = {
        {"2008년 03월 05일 09:07:02", QDate(2008, 3, 5), false},
        {"2008년 3월 5일", QDate(2008, 3, 5), false},
        {"2008년 02월 30일 00:00:00", QDate(2008, 3, 1), false},
        {"2008-03-05 09:07:02", std::nullopt, false},
        {"2008년 03월 05 09:07:02", std::nullopt, false},
        {"2008년 05일 03월", std::nullopt, false},
        {"", std::nullopt, false},
        {"1899년 12월 31일 00:00:00", std::nullopt, true},
        {"1969년 12월 30일 00:00:00", std::nullopt, true},
        {"3001년 01월 01일 00:00:00", std::nullopt, true},
        {"2008년 13월 05일 00:00:00", std::nullopt, true},
        {"2008년 00월 05일 00:00:00", std::nullopt, true},
        {"2008년 03월 32일 00:00:00", std::nullopt, true},
        {"2008년 03월 00일 00:00:00", std::nullopt, true},
        {"년월일", std::nullopt, true},
    };
    for (const Case& c : cases) {
        bool impossible = !c.impossible;
        const std::optional<qint64> seconds =
            CMDFileDateExpireChecker::ItemDaySeconds(u(c.text), impossible);
        EXPECT_EQ(impossible, c.impossible) << c.text;
        if (c.day)
            EXPECT_EQ(seconds, QDateTime(*c.day, QTime(0, 0)).toSecsSinceEpoch()) << c.text;
        else
            EXPECT_EQ(seconds, std::nullopt) << c.text;
    }
}

using ExpireKindTest = ArchiveFixture;

TEST_F(ExpireKindTest, AgeInWholeHoursMustExceedTheLimit) {
    // An item dated 2026-03-10, a limit of 24 hours.
    struct Case {
        const char* name;
        QDate date;
        QTime time;
        bool deleted;
    };
    const Case cases[] = {
        {"same day", QDate(2026, 3, 10), QTime(23, 0), false},
        {"next day just before one", QDate(2026, 3, 11), QTime(0, 59, 59), false},
        {"next day at one", QDate(2026, 3, 11), QTime(1, 0), true},
        {"a week later", QDate(2026, 3, 17), QTime(12, 0), true},
        {"before the item's day", QDate(2026, 3, 9), QTime(12, 0), false},
    };
    for (const Case& c : cases) {
        const QString path =
            addItem(CMDFile::kReceiveMessage, u("1000.rmb"), timeTextOf(2026, 3, 10, "23:59:59"));
        setNow(c.date, c.time);
        CMDFileDateExpireChecker::Instance().ExpireKind(24, CMDFile::kReceiveMessage);
        EXPECT_EQ(!QFile::exists(path), c.deleted) << c.name;
        QFile::remove(path);
    }
}

TEST_F(ExpireKindTest, ItemsInTheFutureAndUnreadableItemsStay) {
    setNow(QDate(2026, 6, 1), QTime(12, 0));
    const QString future = addItem(CMDFile::kSendFile, u("1.sfb"), timeTextOf(2030, 1, 1));
    const QString old = addItem(CMDFile::kSendFile, u("2.sfb"), timeTextOf(2020, 1, 1));
    const QString broken = folderOf(CMDFile::kSendFile) + u("3.sfb");
    ASSERT_TRUE(writeBytes(broken, "0000000000000099short"));
    const QString noMarkers = addItem(CMDFile::kSendFile, u("4.sfb"), u("2020-01-01 00:00:00"));
    CMDFileDateExpireChecker::Instance().ExpireKind(24, CMDFile::kSendFile);
    EXPECT_TRUE(QFile::exists(future));
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(broken));
    EXPECT_TRUE(QFile::exists(noMarkers));
}

// Days repeat and alternate within one run: each item is judged by its own
// day, whichever item came before it.
TEST_F(ExpireKindTest, EachItemIsJudgedByItsOwnDayInAMixedRun) {
    setNow(QDate(2026, 6, 1), QTime(12, 0));
    struct Case {
        const char* name;
        QString timeText;
        bool deleted;
    };
    const Case cases[] = {
        {"a.rmb", timeTextOf(2026, 6, 1, "08:00:00"), false},
        {"b.rmb", timeTextOf(2026, 5, 30, "23:00:00"), true},
        {"c.rmb", timeTextOf(2026, 5, 30, "01:00:00"), true},
        {"d.rmb", timeTextOf(1969, 12, 31), false},
        {"e.rmb", timeTextOf(2026, 5, 31), false},
        {"f.rmb", timeTextOf(1969, 12, 31), false},
        {"g.rmb", timeTextOf(2026, 5, 30), true},
        {"h.rmb", timeTextOf(2026, 6, 1), false},
    };
    QStringList paths;
    for (const Case& c : cases)
        paths << addItem(CMDFile::kReceiveMessage, u(c.name), c.timeText);

    CMDFileDateExpireChecker::Instance().ExpireKind(48, CMDFile::kReceiveMessage);

    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(!QFile::exists(paths[i]), cases[i].deleted) << cases[i].name;
}

TEST_F(ExpireKindTest, AnImpossibleDateIsSkippedAndLoggedAndTheOthersGoOn) {
    const QString log = dir_.path() + u("/expiry.log");
    CLogFile::Instance().Open(log, false);
    setNow(QDate(2026, 6, 1), QTime(12, 0));
    // Listed newest first: the impossible item comes before the old ones.
    const QString first = addItem(CMDFile::kReceiveMessage, u("1.rmb"), timeTextOf(2020, 1, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const QString impossible =
        addItem(CMDFile::kReceiveMessage, u("2.rmb"), timeTextOf(2020, 13, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const QString last = addItem(CMDFile::kReceiveMessage, u("3.rmb"), timeTextOf(2020, 1, 2));
    setModified(first, 1200000000);
    setModified(impossible, 1200000100);
    setModified(last, 1200000200);
    writeSetting("DELETE_MD_METHOD", u("1"));
    CMDFileDateExpireChecker::Instance().SetCheckRequested(true);

    CMDFileDateExpireChecker::Instance().Run();

    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(last));
    EXPECT_TRUE(QFile::exists(impossible));
    EXPECT_FALSE(CMDFileDateExpireChecker::Instance().IsCheckRequested());
    CLogFile::Instance().Close();
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString logText = platform::Cp949Codec::decode(logFile.readAll());
    EXPECT_TRUE(logText.contains(u("2.rmb"))) << logText.toStdString();
    EXPECT_FALSE(logText.contains(u("1.rmb"))) << logText.toStdString();
}

// The times are read in whatever order the folder holds the items, but the
// items are judged newest first: the kept ones are logged in that order.
TEST_F(ExpireKindTest, ItemsAreJudgedNewestFirstWhateverOrderTheyWereReadIn) {
    const QString log = dir_.path() + u("/expiry.log");
    CLogFile::Instance().Open(log, false);
    setNow(QDate(2026, 6, 1), QTime(12, 0));
    const QStringList names = {u("q.rmb"), u("b.rmb"), u("x.rmb"), u("a.rmb"), u("m.rmb"),
                               u("c.rmb")};
    for (const QString& name : names) {
        addItem(CMDFile::kReceiveMessage, name, timeTextOf(2020, 13, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QStringList read;
    CMDFileDateExpireChecker::Instance().SetItemTimeReader([&read](const QString& path) {
        read << QFileInfo(path).fileName();
        const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
        return item && item->IsLoaded() ? std::optional<QString>(item->GetTimeText())
                                        : std::nullopt;
    });

    CMDFileDateExpireChecker::Instance().ExpireKind(24, CMDFile::kReceiveMessage);

    CLogFile::Instance().Close();
    QStringList newestFirst = names;
    std::reverse(newestFirst.begin(), newestFirst.end());
    QStringList readSorted = read;
    readSorted.sort();
    QStringList namesSorted = names;
    namesSorted.sort();
    EXPECT_EQ(readSorted, namesSorted);
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString logText = platform::Cp949Codec::decode(logFile.readAll());
    QStringList logged;
    for (const QString& line : logText.split(u'\n')) {
        for (const QString& name : names) {
            if (line.contains(u("no such day")) && line.trimmed().endsWith(name))
                logged << name;
        }
    }
    EXPECT_EQ(logged, newestFirst) << logText.toStdString();
}

// Run

using RunTest = ArchiveFixture;

TEST_F(RunTest, RetentionValueDecidesDeletionAndTheRequest) {
    struct Case {
        const char* value;  // nullptr: the key is absent
        bool deleted;
        bool stillRequested;
    };
    const Case cases[] = {
        {nullptr, false, false}, {"0", false, false}, {"1", true, false},  {"9", true, false},
        {"10", false, false},    {"11", false, true}, {"-1", false, true},
    };
    // 200 days old: past the 186 days of 9, within the 372 days of 10.
    const QDate today(2026, 6, 1);
    setNow(today, QTime(12, 0));
    const QDate itemDay = today.addDays(-200);
    const QString oldText = timeTextOf(itemDay.year(), itemDay.month(), itemDay.day());
    for (const Case& c : cases) {
        if (c.value)
            writeSetting("DELETE_MD_METHOD", QString::fromLatin1(c.value));
        const QString path = addItem(CMDFile::kReceiveMessage, u("1.rmb"), oldText);
        CMDFileDateExpireChecker::Instance().SetCheckRequested(true);
        CMDFileDateExpireChecker::Instance().Run();
        EXPECT_EQ(!QFile::exists(path), c.deleted) << (c.value ? c.value : "absent");
        EXPECT_EQ(CMDFileDateExpireChecker::Instance().IsCheckRequested(), c.stillRequested)
            << (c.value ? c.value : "absent");
        QFile::remove(path);
    }
}

TEST_F(RunTest, EveryKindButSentSmsIsExpired) {
    setNow(QDate(2026, 6, 1), QTime(12, 0));
    const QString oldText = timeTextOf(2020, 1, 1);
    // Each item answers with the old date, whatever its kind's grammar.
    CMDFileDateExpireChecker::Instance().SetItemTimeReader(
        [&oldText](const QString&) { return std::optional<QString>(oldText); });
    const int expired[] = {
        CMDFile::kReceiveMessage, CMDFile::kSendMessage,         CMDFile::kReceiveFile,
        CMDFile::kSendFile,       CMDFile::kWhisperBackup,       CMDFile::kChatBackup,
        CMDFile::kEDoc,           CMDFile::kReceiveGroupMessage, CMDFile::kSendGroupMessage};
    QStringList expiredPaths;
    for (const int kind : expired)
        expiredPaths.append(addItem(kind, u("1.") + CMDFile::ExtensionOfKind(kind), oldText));
    const QString sms =
        addItem(CMDFile::kSendSMS, u("1.") + CMDFile::ExtensionOfKind(CMDFile::kSendSMS), oldText);
    writeSetting("DELETE_MD_METHOD", u("1"));
    CMDFileDateExpireChecker::Instance().Run();
    for (const QString& path : expiredPaths)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(sms));
}

TEST(CMDFileDateExpireChecker, RequestSetOnOneThreadIsSeenAndClearedOnAnother) {
    CMDFileDateExpireChecker& checker = CMDFileDateExpireChecker::Instance();
    checker.SetCheckRequested(false);
    constexpr int kRounds = 200;
    std::atomic<int> seen{0};
    std::atomic<bool> finished{false};
    // The daemon side: takes each request and clears it.
    std::thread daemon([&] {
        const bool ok = platform::test::pollUntil([&] {
            if (checker.IsCheckRequested()) {
                checker.SetCheckRequested(false);
                ++seen;
            }
            return seen.load() == kRounds;
        });
        EXPECT_TRUE(ok);
        finished = true;
    });
    // The user-interface side: a new request once the last one was taken.
    for (int round = 0; round < kRounds; ++round) {
        checker.SetCheckRequested(true);
        const bool taken =
            platform::test::pollUntil([&] { return seen.load() > round || finished.load(); });
        if (!taken)
            break;
    }
    platform::test::joinFinished(daemon,
                                 platform::test::pollUntil([&] { return finished.load(); }));
    EXPECT_EQ(seen.load(), kRounds);
    EXPECT_FALSE(checker.IsCheckRequested());
}

}  // namespace
