#include <utility>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "launcher/UpdateDownload.h"
#include "tests/launcher/ZipTestArchives.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using ziptest::ReadFile;
using ziptest::WriteFile;

const QString kMarker = QStringLiteral("NOT_FOUND_PAGE");
const QByteArray kOld = "the good old file";

QByteArray Block(char fill) {
    return QByteArray(UpdateDownload::kBlockBytes, fill);
}

struct DownloadCase {
    const char* label;
    QString localName;  // decides text or block mode
    QByteArray served;  // the file on the server
    QString query;      // special answers of the server
    QString marker;
    bool succeeds;
    QByteArray stored;  // what the target holds afterwards, when it succeeds
};

void PrintTo(const DownloadCase& c, std::ostream* os) {
    *os << c.label;
}

std::vector<DownloadCase> Cases() {
    const QString bin = QStringLiteral("a.dll");
    const QString txt = QStringLiteral("notes.txt");
    return {
        {"text lines get CR LF",
         txt,
         "one\ntwo\r\nthree",
         {},
         kMarker,
         true,
         "one\r\ntwo\r\nthree\r\n"},
        {"text mode also for xml and INI",
         QStringLiteral("a.XML"),
         "<a/>\n",
         {},
         kMarker,
         true,
         "<a/>\r\n"},
        {"text marker at a line start", txt, "line\nNOT_FOUND_PAGE here\n", {}, kMarker, false, {}},
        {"text marker inside a line",
         txt,
         "see NOT_FOUND_PAGE\n",
         {},
         kMarker,
         true,
         "see NOT_FOUND_PAGE\r\n"},
        {"text marker page",
         txt,
         "unused\n",
         QStringLiteral("?marker=NOT_FOUND_PAGE"),
         kMarker,
         false,
         {}},
        {"blocks kept byte for byte",
         bin,
         QByteArray("\0\r\n\x01\xff", 5) + Block('b'),
         {},
         kMarker,
         true,
         QByteArray("\0\r\n\x01\xff", 5) + Block('b')},
        {"block marker in the second block",
         bin,
         Block('a') + "NOT_FOUND_PAGE",
         {},
         kMarker,
         false,
         {}},
        {"block marker across two blocks",
         bin,
         Block('a').chopped(5) + "NOT_FOUND_PAGE",
         {},
         kMarker,
         false,
         {}},
        {"block marker after a NUL of its block",
         bin,
         QByteArray("ab\0NOT_FOUND_PAGE", 17),
         {},
         kMarker,
         true,
         QByteArray("ab\0NOT_FOUND_PAGE", 17)},
        {"404", bin, Block('a'), QStringLiteral("?status=404"), kMarker, false, {}},
        {"500", txt, "x\n", QStringLiteral("?status=500"), kMarker, false, {}},
        {"broken off",
         bin,
         Block('a') + Block('b'),
         QStringLiteral("?truncate=700"),
         kMarker,
         false,
         {}},
        {"empty marker fails a file", bin, "x", {}, QString(), false, {}},
        {"empty marker passes an empty file", txt, "", {}, QString(), true, ""},
    };
}

class UpdateDownloadCases : public ::testing::TestWithParam<DownloadCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        www = temp.filePath(QStringLiteral("www"));
        program = temp.filePath(QStringLiteral("program/"));
        ASSERT_TRUE(QDir().mkpath(www));
        ASSERT_TRUE(QDir().mkpath(program));
    }

    QTemporaryDir temp;
    QString www;
    QString program;
};

TEST_P(UpdateDownloadCases, ReplaceTheTargetOnlyWithAWholeFile) {
    const DownloadCase& c = GetParam();
    ASSERT_TRUE(WriteFile(www + QStringLiteral("/served"), c.served));
    webdouble::WebDouble web(www);
    ASSERT_TRUE(web.started()) << web.error().toStdString();
    const QString target = program + c.localName;
    ASSERT_TRUE(WriteFile(target, kOld));

    int completed = 0;
    UpdateDownload download(QStringLiteral("Test"), c.marker, {{}, [&] { ++completed; }});
    EXPECT_EQ(download.Download(web.url(QStringLiteral("served") + c.query), target), c.succeeds);

    EXPECT_EQ(ReadFile(target), c.succeeds ? c.stored : kOld);
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden), QStringList{c.localName})
        << "a temporary file was left behind";
    // A reply that turned out not to be the file fills the action's segment;
    // a broken connection does not.
    const bool notTheFile = !c.succeeds && !c.query.startsWith(QStringLiteral("?truncate"));
    EXPECT_EQ(completed, notTheFile ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Replies, UpdateDownloadCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DownloadCase>& info) {
                             QString name = QString::fromLatin1(info.param.label);
                             for (QChar& ch : name) {
                                 if (!ch.isLetterOrNumber())
                                     ch = u'_';
                             }
                             return name.toStdString();
                         });

class UpdateDownloadTest : public UpdateDownloadCases {};

TEST_F(UpdateDownloadTest, ReportsTheBytesWrittenAgainstTheAnnouncedLength) {
    ASSERT_TRUE(WriteFile(www + QStringLiteral("/big.dat"), Block('a') + Block('b') + "tail"));
    webdouble::WebDouble web(www);
    ASSERT_TRUE(web.started()) << web.error().toStdString();

    std::vector<std::pair<std::uint32_t, std::uint32_t>> steps;
    UpdateDownload download(
        QStringLiteral("Test"), kMarker,
        {[&](std::uint32_t total, std::uint32_t done) { steps.emplace_back(total, done); }, {}});
    ASSERT_TRUE(download.Download(web.url(QStringLiteral("big.dat")), program + "big.dat"));
    EXPECT_EQ(steps, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                         {1028, 512}, {1028, 1024}, {1028, 1028}}));
}

TEST_F(UpdateDownloadTest, ReportsEachTextLineWithoutItsLineEnd) {
    ASSERT_TRUE(WriteFile(www + QStringLiteral("/h.txt"), "ab\r\ncde\n"));
    webdouble::WebDouble web(www);
    ASSERT_TRUE(web.started()) << web.error().toStdString();

    std::vector<std::pair<std::uint32_t, std::uint32_t>> steps;
    UpdateDownload download(
        QStringLiteral("Test"), kMarker,
        {[&](std::uint32_t total, std::uint32_t done) { steps.emplace_back(total, done); }, {}});
    ASSERT_TRUE(download.Download(web.url(QStringLiteral("h.txt")), program + "h.txt"));
    EXPECT_EQ(steps, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{8, 2}, {8, 5}}));
}

TEST_F(UpdateDownloadTest, ANewFileTakesThePermissionsOfTheProgramItStandsFor) {
    ASSERT_TRUE(WriteFile(www + QStringLiteral("/launcher"), "new program"));
    const QString running = program + QStringLiteral("launcher");
    ASSERT_TRUE(WriteFile(running, "old program"));
    const auto programPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    ASSERT_TRUE(QFile::setPermissions(running, programPermissions));
    webdouble::WebDouble web(www);
    ASSERT_TRUE(web.started()) << web.error().toStdString();

    UpdateDownload download(QStringLiteral("Test"), kMarker, {});
    ASSERT_TRUE(download.Download(web.url(QStringLiteral("launcher")),
                                  program + QStringLiteral("launcher.new"), running));
    EXPECT_EQ(ReadFile(program + QStringLiteral("launcher.new")), "new program");
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("launcher.new")).isExecutable());
    EXPECT_EQ(ReadFile(running), "old program");
}

TEST_F(UpdateDownloadTest, AnUnreachableServerFailsWithoutTouchingTheTarget) {
    // A port that nothing listens on: the double is started and stopped.
    QString url;
    {
        webdouble::WebDouble web(www);
        ASSERT_TRUE(web.started()) << web.error().toStdString();
        url = web.url(QStringLiteral("a.dll"));
    }
    ASSERT_TRUE(WriteFile(program + QStringLiteral("a.dll"), kOld));
    int completed = 0;
    UpdateDownload download(QStringLiteral("Test"), kMarker, {{}, [&] { ++completed; }});
    EXPECT_FALSE(download.Download(url, program + QStringLiteral("a.dll")));
    EXPECT_EQ(ReadFile(program + QStringLiteral("a.dll")), kOld);
    EXPECT_EQ(completed, 0);
}

}  // namespace
