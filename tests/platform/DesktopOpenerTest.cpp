#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/DesktopOpener.h"
#include "platform/ProcessLauncher.h"

using platform::DesktopOpener;
using platform::ProcessLauncher;

namespace {

constexpr int kWaitMs = 10000;

// A stand-in for xdg-open that records each call's argv (NUL-separated) in a
// file of its own under calls/.
const QByteArray kFakeOpener =
    "#!/bin/sh\n"
    "calls=\"$(dirname \"$0\")/calls\"\n"
    "for a do printf '%s\\0' \"$a\"; done > \"$calls/$$.part\" && mv \"$calls/$$.part\" "
    "\"$calls/$$\"\n";

class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("calls"));
        QFile script(dir.filePath("opener"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kFakeOpener);
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        DesktopOpener::setOpenerProgram(script.fileName());
    }
    void TearDown() override { DesktopOpener::setOpenerProgram({}); }

    // Every call's argv, once every child we started has ended.
    QList<QStringList> calls() const {
        EXPECT_TRUE(
            QTest::qWaitFor([] { return ProcessLauncher::runningChildren().isEmpty(); }, kWaitMs));
        QList<QStringList> result;
        QDir folder(dir.filePath("calls"));
        for (const QString& name : folder.entryList({"*"}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (name.endsWith(".part") || !file.open(QIODevice::ReadOnly)) {
                continue;
            }
            QStringList argv;
            for (const QByteArray& field : file.readAll().split('\0')) {
                argv.append(QString::fromUtf8(field));
            }
            argv.removeLast();
            result.append(argv);
        }
        return result;
    }

    QTemporaryDir dir;
};

TEST_F(DesktopOpenerTest, WebAndMailAddressesPassAsOneArgument) {
    const QUrl url("https://example.com/path with blank?q=한국어&x=\"y\"");
    ASSERT_TRUE(DesktopOpener::openUrl(url));
    EXPECT_EQ(calls(), QList<QStringList>{{url.toString(QUrl::FullyEncoded)}});
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              "https://example.com/path%20with%20blank?q=%ED%95%9C%EA%B5%AD%EC%96%B4&x=%22y%22");

    for (const QUrl& other : {QUrl("http://example.com"), QUrl("mailto:kim@example.com")}) {
        QDir(dir.filePath("calls")).removeRecursively();
        QDir(dir.path()).mkdir("calls");
        ASSERT_TRUE(DesktopOpener::openUrl(other)) << other.toString().toStdString();
        EXPECT_EQ(calls(), QList<QStringList>{{other.toString(QUrl::FullyEncoded)}});
    }
}

TEST_F(DesktopOpenerTest, RefusesEverythingButWebMailAndExistingFiles) {
    const QList<QUrl> refused = {
        QUrl("javascript:alert(document.cookie)"),
        QUrl("data:text/html,<script>alert(1)</script>"),
        QUrl::fromLocalFile(dir.filePath("missing.txt")),
        QUrl("file://fileserver/share/a.txt"),
        QUrl("ftp://example.com/a"),
        QUrl("vbscript:msgbox"),
        QUrl("http://"),
        QUrl("mailto:"),
        QUrl("example.com"),
        QUrl(),
    };
    for (const QUrl& url : refused) {
        EXPECT_FALSE(DesktopOpener::openUrl(url)) << url.toString().toStdString();
    }
    EXPECT_FALSE(DesktopOpener::openFile(dir.filePath("missing.txt")));
    EXPECT_FALSE(DesktopOpener::openFile({}));
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(DesktopOpenerTest, ExistingFilesAndFoldersOpenAsFileUrls) {
    const QString name = dir.filePath("보고서 #1.txt");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString fileUrl = QUrl::fromLocalFile(name).toString(QUrl::FullyEncoded);

    ASSERT_TRUE(DesktopOpener::openFile(name));
    ASSERT_TRUE(DesktopOpener::openUrl(QUrl::fromLocalFile(name)));
    ASSERT_TRUE(DesktopOpener::openFile(dir.path()));

    QList<QStringList> recorded = calls();
    std::sort(recorded.begin(), recorded.end());
    QList<QStringList> expected = {
        {fileUrl}, {fileUrl}, {QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded)}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(recorded, expected);
    EXPECT_TRUE(fileUrl.startsWith("file:///"));
    EXPECT_FALSE(fileUrl.contains('#'));
}

TEST_F(DesktopOpenerTest, MissingOpenerMeansNotOpened) {
    DesktopOpener::setOpenerProgram(dir.filePath("no-opener"));
    EXPECT_FALSE(DesktopOpener::openUrl(QUrl("https://example.com")));
    DesktopOpener::setOpenerProgram({});
    EXPECT_EQ(DesktopOpener::openerProgram(), "xdg-open");
}

}  // namespace
