// The built programs run as processes in a program folder of the test's own,
// against the web server double: Launcher brings the installation up to date
// and starts the target (a recording script) with its "/arg:" values, the
// password only through the secret hand-over; and Launcher updates itself
// through Upsprig.

#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CIniReader.h"
#include "platform/SecretHandOver.h"
#include "tests/launcher/ZipTestArchives.h"
#include "tests/launcher/app/LauncherTestFolder.h"
#include "tests/servers/web/WebDouble.h"
#include "tests/support/QtConf.h"
#include "tests/support/SecretPipe.h"

namespace {

using launchertest::LauncherSettings;
using launchertest::LauncherTestFolder;
using platform::SecretHandOver;

// Generous: three programs start one after another on a busy machine.
constexpr int kBoundMs = 60000;

const QString kUser = QStringLiteral("kim");
const QString kPassword = QStringLiteral("pa ss\"word");

QString ph(int index) {
    return QStringLiteral("/arg:") + SecretHandOver::placeholder(index);
}

// Whether a process runs a program file of `folder` (its executable as the
// kernel names it).
bool AnyProcessRunsFrom(const QString& folder) {
    const QString prefix = QFileInfo(folder).canonicalFilePath() + u'/';
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        const QString exe =
            QFile::symLinkTarget(QStringLiteral("/proc/") + entry + QStringLiteral("/exe"));
        if (exe.startsWith(prefix))
            return true;
    }
    return false;
}

class LauncherProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCHER_PROGRAM), folder.file("launcher")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(UPSPRIG_PROGRAM), folder.file("upsprig")));
        ASSERT_TRUE(QDir().mkpath(runtimeBase()));
        ASSERT_TRUE(QFile::setPermissions(runtimeBase(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        LauncherSettings settings;
        settings.url = server.url(QStringLiteral("/list.txt"));
        ASSERT_TRUE(folder.write(settings));
    }
    void TearDown() override {
        if (launcher.state() != QProcess::NotRunning) {
            launcher.kill();
            launcher.waitForFinished(kBoundMs);
        }
        // The programs that Launcher and Upsprig started end by themselves;
        // the folder goes only after them.
        EXPECT_TRUE(platform::test::pollUntil([this] { return !AnyProcessRunsFrom(folder.path()); },
                                              kBoundMs));
    }

    QString runtimeBase() const { return folder.file(QStringLiteral("run")); }

    void serve(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(ziptest::WriteFile(root.filePath(name), bytes));
    }
    QString url(const QString& name) const { return server.url(QStringLiteral("/") + name); }

    // Starts Launcher with the user's two "/arg:" values, the password
    // handed over as the client hands it over.
    bool startLauncher() {
        const QStringList arguments{QStringLiteral("/arg:") + kUser, ph(0)};
        const int readFd = testsupport::handSecretsOver(launcher, {kPassword});
        if (readFd < 0)
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeBase());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.file(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           folder.file(QStringLiteral("config")));
        environment.insert(QString::fromLatin1(SecretHandOver::kEnvironmentVariable),
                           QString::number(SecretHandOver::kChildFd));
        launcher.setProcessEnvironment(environment);
        launcher.setWorkingDirectory(QDir::homePath());
        launcher.setProcessChannelMode(QProcess::MergedChannels);
        launcher.start(folder.file(QStringLiteral("launcher")), arguments);
        ::close(readFd);
        return launcher.waitForStarted(kBoundMs);
    }

    // The client's start as the recording script saw it, once Launcher has ended.
    std::optional<launchertest::Recording> clientStart() {
        EXPECT_TRUE(launcher.waitForFinished(kBoundMs)) << launcher.readAll().toStdString();
        EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
        return folder.recording(QStringLiteral("client.sh"), kBoundMs);
    }

    void expectClientGotTheLogin(const launchertest::Recording& client) {
        // Every "/arg:" value, the user id as well, comes through the pipe.
        EXPECT_EQ(client.arguments, (QStringList{ph(0), ph(1)}));
        EXPECT_EQ(client.secrets, (QStringList{kUser, kPassword}));
        for (const QString& argument : client.arguments)
            EXPECT_FALSE(argument.contains(QStringLiteral("pa ss")));
    }

    QList<QByteArray> requestPaths(const QByteArray& method) const {
        QList<QByteArray> paths;
        for (const webdouble::RecordedRequest& request : server.requests()) {
            if (request.method == method)
                paths.append(request.path);
        }
        return paths;
    }

    QTemporaryDir root;
    webdouble::WebDouble server{root.path()};
    LauncherTestFolder folder;
    QProcess launcher;
};

TEST_F(LauncherProgramTest, UpdatesTheInstallationAndStartsTheClient) {
    serve(QStringLiteral("files/a.dll"), QByteArray(3000, '\x7f') + "end of a.dll");
    const QString zipSource = root.filePath(QStringLiteral("zipsource"));
    ASSERT_TRUE(ziptest::WriteFile(zipSource + QStringLiteral("/theme/colours.ini"),
                                   "[Colours]\r\nText=black\r\n"));
    ASSERT_TRUE(ziptest::WriteFile(zipSource + QStringLiteral("/frame.bmp"), "BMframe"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("files"))));
    ASSERT_TRUE(ziptest::Zip(zipSource, root.filePath(QStringLiteral("files/skin.zip")),
                             {QStringLiteral("theme"), QStringLiteral("frame.bmp")}));
    serve(QStringLiteral("list.txt"),
          QStringLiteral("download:%1\tbin\t1.0.1\r\n"
                         "extract_zip:%2\tSkin\t2.0\r\n"
                         "update_ini:Messenger.Config\tAppSetting\tTHEME\tblue\t1.0\r\n")
              .arg(url(QStringLiteral("files/a.dll")), url(QStringLiteral("files/skin.zip")))
              .toLatin1());
    ASSERT_TRUE(folder.writeFile(QStringLiteral("Messenger.Config"),
                                 "[AppSetting]\r\nTHEME=red\r\nOTHER=kept\r\n"));

    ASSERT_TRUE(startLauncher());
    const std::optional<launchertest::Recording> client = clientStart();
    ASSERT_TRUE(client);
    expectClientGotTheLogin(*client);

    EXPECT_EQ(folder.readFile(QStringLiteral("bin/a.dll")),
              QByteArray(3000, '\x7f') + "end of a.dll");
    EXPECT_EQ(folder.readFile(QStringLiteral("Skin/theme/colours.ini")),
              QByteArray("[Colours]\r\nText=black\r\n"));
    EXPECT_EQ(folder.readFile(QStringLiteral("Skin/frame.bmp")), QByteArray("BMframe"));
    EXPECT_FALSE(folder.exists(QStringLiteral("Skin/skin.zip")));
    const CIniReader settings(folder.file(QStringLiteral("Messenger.Config")));
    EXPECT_EQ(settings.GetString(QStringLiteral("AppSetting"), QStringLiteral("THEME"), {}),
              QStringLiteral("blue"));
    EXPECT_EQ(settings.GetString(QStringLiteral("AppSetting"), QStringLiteral("OTHER"), {}),
              QStringLiteral("kept"));
    // The zip action runs first, then the others in the list's order.
    EXPECT_EQ(folder.readFile(QStringLiteral("FileVersionInfo.txt")),
              QByteArray(".\\extract_zip\\.\\Skin\\skin.zip\t2.0\r\n"
                         ".\\bin\\a.dll\t1.0.1\r\n"
                         ".\\Messenger.Config\\AppSetting\\THEME\\\t1.0\r\n"));
    EXPECT_EQ(requestPaths("POST"), QList<QByteArray>{"/list.txt"});

    const QString log = folder.logText(QStringLiteral("log/launcher.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("CUpdateActionThread::Run() - UpdateActionCount(3)")));
    EXPECT_FALSE(log.contains(QStringLiteral("pa ss")));
    EXPECT_FALSE(log.contains(QStringLiteral("failed")));
    // Qt's Korean catalogue was found where this Qt keeps its translations.
    if (testsupport::koreanQtCatalogueInstalled()) {
        EXPECT_FALSE(launcher.readAll().contains("qtbase_ko")) << "no Korean texts of Qt";
    }
}

// Without Qt's Korean catalogue Launcher still does its work, with a line
// on its output that says so.
TEST_F(LauncherProgramTest, WorksWithoutQtsKoreanCatalogue) {
    ASSERT_TRUE(testsupport::writeQtConfWithoutTranslations(folder.path()));
    serve(QStringLiteral("files/a.dll"), "a.dll");
    serve(QStringLiteral("list.txt"), QStringLiteral("download:%1\tbin\t1.0\r\n")
                                          .arg(url(QStringLiteral("files/a.dll")))
                                          .toLatin1());

    ASSERT_TRUE(startLauncher());
    const std::optional<launchertest::Recording> client = clientStart();
    ASSERT_TRUE(client);
    expectClientGotTheLogin(*client);
    EXPECT_EQ(folder.readFile(QStringLiteral("bin/a.dll")), QByteArray("a.dll"));
    EXPECT_TRUE(launcher.readAll().contains("qtbase_ko.qm not found"));
}

// Launcher downloads a newer copy of itself and ends; Upsprig puts it in
// place, records its version and starts it; the new Launcher finds nothing
// more to do and starts the client with the login it was handed.
TEST_F(LauncherProgramTest, UpdatesItselfThroughUpsprig) {
    QByteArray newLauncher = folder.readFile(QStringLiteral("launcher"));
    ASSERT_FALSE(newLauncher.isEmpty());
    newLauncher += "\n#launcher 2.0.0\n";
    serve(QStringLiteral("files/new/launcher"), newLauncher);
    serve(QStringLiteral("files/b.dll"), "not fetched while Launcher is replaced");
    serve(QStringLiteral("list.txt"),
          QStringLiteral("download:%1\t.\t1.0\r\ndownload:%2\t.\t2.0.0\r\n")
              .arg(url(QStringLiteral("files/b.dll")), url(QStringLiteral("files/new/launcher")))
              .toLatin1());

    ASSERT_TRUE(startLauncher());
    const std::optional<launchertest::Recording> client = clientStart();
    ASSERT_TRUE(client);
    expectClientGotTheLogin(*client);

    EXPECT_EQ(folder.readFile(QStringLiteral("launcher")), newLauncher);
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("launcher"))).isExecutable());
    EXPECT_FALSE(folder.exists(QStringLiteral("launcher.new")));
    // The new Launcher ran the list again: only the replacement was due the
    // first time, so b.dll comes with the second run.
    EXPECT_EQ(requestPaths("POST"), (QList<QByteArray>{"/list.txt", "/list.txt"}));
    EXPECT_EQ(requestPaths("GET"), (QList<QByteArray>{"/files/new/launcher", "/files/b.dll"}));
    EXPECT_EQ(folder.readFile(QStringLiteral("b.dll")),
              QByteArray("not fetched while Launcher is replaced"));
    const QByteArray registry = folder.readFile(QStringLiteral("FileVersionInfo.txt"));
    EXPECT_TRUE(registry.contains(".\\launcher\t2.0.0\r\n")) << registry.toStdString();
    EXPECT_TRUE(registry.contains(".\\b.dll\t1.0\r\n")) << registry.toStdString();

    const QString upsprigLog = folder.logText(QStringLiteral("log/upsprig.log"));
    EXPECT_TRUE(upsprigLog.contains(
        QStringLiteral("CUpsprigApp::InitInstance() - Argument:Version(2.0.0), RunMode()")));
    EXPECT_FALSE(upsprigLog.contains(QStringLiteral("Can't run program")));
    EXPECT_FALSE(upsprigLog.contains(QStringLiteral("pa ss")));
}

}  // namespace
