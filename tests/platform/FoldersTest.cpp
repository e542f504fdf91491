#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "tests/support/ScopedEnv.h"

using platform::Folders;
using testsupport::ScopedEnv;

namespace {

struct ScopedProgramFolder {
    explicit ScopedProgramFolder(const QString& folder) {
        Folders::setProgramFolderOverride(folder);
    }
    ~ScopedProgramFolder() { Folders::setProgramFolderOverride(QString()); }
};

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QString slash(const QString& folder) {
    return folder + u'/';
}

TEST(Folders, DataFolderRule) {
    struct Case {
        const char* program;
        bool writable;
        const char* dataHome;
        const char* expected;
    };
    // An installed suite keeps its data in the suite's folder of the data
    // home, whatever its program folder is called; one in a folder of the
    // user's own keeps it beside the programs.
    const Case cases[] = {
        {"/home/u/tessaly/", true, "/home/u/.local/share/", "/home/u/tessaly/"},
        {"/home/u/apps/bin", true, "/home/u/.local/share/", "/home/u/apps/bin/"},
        {"/usr/bin/", false, "/home/u/.local/share/", "/home/u/.local/share/tessaly/"},
        {"/opt/tessaly/", false, "/home/u/.local/share/", "/home/u/.local/share/tessaly/"},
        {"/opt/Tessaly", false, "/home/u/.local/share", "/home/u/.local/share/tessaly/"},
        {"/opt/other/", false, "/home/u/.local/share/", "/home/u/.local/share/tessaly/"},
        {"/usr/lib/tessaly/bin/", false, "/d/", "/d/tessaly/"},
        {"/", false, "/d/", "/d/tessaly/"},
        // Without a data home the program folder is all there is.
        {"/opt/Tessaly/", false, "", "/opt/Tessaly/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Folders::dataFolderFor(QString::fromLatin1(c.program), c.writable,
                                         QString::fromLatin1(c.dataHome)),
                  QString::fromLatin1(c.expected))
            << c.program;
    }
}

TEST(Folders, ProgramFolderIsTheExecutablesFolderUnlessOverridden) {
    EXPECT_EQ(Folders::programFolder(), slash(QCoreApplication::applicationDirPath()));
    {
        ScopedProgramFolder override(QStringLiteral("C:\\Apps\\Tessaly"));
        EXPECT_EQ(Folders::programFolder(), QStringLiteral("C:/Apps/Tessaly/"));
    }
    EXPECT_EQ(Folders::programFolder(), slash(QCoreApplication::applicationDirPath()));
}

TEST(Folders, DataFolderFollowsTheProgramFolderOverride) {
    QTemporaryDir first;
    QTemporaryDir second;
    ScopedProgramFolder override(first.path());
    EXPECT_EQ(Folders::dataFolder(), slash(first.path()));
    Folders::setProgramFolderOverride(second.path());
    EXPECT_EQ(Folders::dataFolder(), slash(second.path()));
}

TEST(Folders, UnwritableProgramFolderMovesDataToTheXdgDataHome) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder is writable for root";
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("Tessaly"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0555), 0);
    const QString dataHome = root.filePath(QStringLiteral("share"));
    ScopedEnv env("XDG_DATA_HOME", QFile::encodeName(dataHome));
    ScopedProgramFolder override(program);
    EXPECT_EQ(Folders::dataFolder(), dataHome + QStringLiteral("/tessaly/"));
    EXPECT_TRUE(QFileInfo(dataHome + QStringLiteral("/tessaly")).isDir());
    ::chmod(QFile::encodeName(program).constData(), 0755);
}

TEST(Folders, PackageManagedFolders) {
    struct Case {
        const char* folder;
        bool managed;
    };
    // Most of these need not exist: a path that does not is judged as written.
    const Case cases[] = {
        {"/opt/tessaly", true},
        {"/opt/tessaly/", true},
        {"/opt/other/vendor/tessaly/", true},
        {"/opt", true},
        {"/usr/lib/tessaly/", true},
        {"/usr/bin", true},
        {"/usr/share/../lib/tessaly", true},
        {"/usr/local/tessaly/", false},
        {"/usr/local", false},
        {"/usr/localised/tessaly", true},
        {"/usr/local/../lib/tessaly", true},
        {"/optional/tessaly", false},
        {"/opt-tessaly", false},
        {"/usrx/tessaly", false},
        {"/home/u/tessaly/", false},
        {"/home/u/opt/tessaly/", false},
        {"/srv/tessaly", false},
        {"/", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Folders::isPackageManaged(QString::fromLatin1(c.folder)), c.managed) << c.folder;
}

TEST(Folders, PackageManagedFollowsSymbolicLinks) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString own = root.filePath(QStringLiteral("tessaly"));
    ASSERT_TRUE(QDir().mkpath(own));
    struct Case {
        const char* link;
        QString target;
        bool managed;
    };
    const Case cases[] = {
        {"to-usr-lib", QStringLiteral("/usr/lib"), true},
        {"to-usr-local", QStringLiteral("/usr/local"), false},
        {"to-own", own, false},
        {"to-link-to-usr-lib", root.filePath(QStringLiteral("to-usr-lib")), true},
    };
    for (const Case& c : cases) {
        const QString link = root.filePath(QString::fromLatin1(c.link));
        ASSERT_TRUE(QFile::link(c.target, link)) << c.link;
        EXPECT_EQ(Folders::isPackageManaged(link), c.managed) << c.link;
        EXPECT_EQ(Folders::isPackageManaged(link + u'/'), c.managed) << c.link;
    }
}

TEST(Folders, XdgFoldersHonourAbsoluteVariablesOnly) {
    const QString home = slash(QDir::homePath());
    {
        ScopedEnv data("XDG_DATA_HOME", QByteArray("/srv/data"));
        ScopedEnv config("XDG_CONFIG_HOME", QByteArray("/srv/config/"));
        EXPECT_EQ(Folders::localAppDataFolder(), QStringLiteral("/srv/data/"));
        EXPECT_EQ(Folders::configFolder(), QStringLiteral("/srv/config/"));
    }
    {
        ScopedEnv data("XDG_DATA_HOME", QByteArray("relative/data"));
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(Folders::localAppDataFolder(), home + QStringLiteral(".local/share/"));
        EXPECT_EQ(Folders::configFolder(), home + QStringLiteral(".config/"));
    }
    EXPECT_TRUE(Folders::documentsFolder().endsWith(u'/'));
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    QString expected() const { return dir_.filePath(QStringLiteral("tessaly")) + u'/'; }
    QString folder() const { return dir_.filePath(QStringLiteral("tessaly")); }

    QTemporaryDir dir_;
    ScopedEnv env_{"XDG_RUNTIME_DIR", QFile::encodeName(dir_.path())};
};

TEST_F(RuntimeFolderTest, IsCreatedPrivate) {
    EXPECT_EQ(Folders::runtimeFolder(), expected());
    EXPECT_EQ(modeOf(folder()), 0700u);
}

TEST_F(RuntimeFolderTest, ExistingOwnFolderIsMadePrivate) {
    ASSERT_EQ(::mkdir(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    EXPECT_EQ(Folders::runtimeFolder(), expected());
    EXPECT_EQ(modeOf(folder()), 0700u);
}

TEST_F(RuntimeFolderTest, RefusesAFileOrALinkInItsPlace) {
    QFile file(folder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(Folders::runtimeFolder(), QString());
    ASSERT_TRUE(QFile::remove(folder()));

    QTemporaryDir elsewhere;
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                        QFile::encodeName(folder()).constData()),
              0);
    EXPECT_EQ(Folders::runtimeFolder(), QString());
}

TEST_F(RuntimeFolderTest, RefusesAFolderOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder away";
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::mkdir(QFile::encodeName(folder()).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), kNobody, kNobody), 0);
    EXPECT_EQ(Folders::runtimeFolder(), QString());
}

TEST(Folders, RuntimeFolderFallsBackToTmpWithoutXdgRuntimeDir) {
    ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
    const QString expected = QStringLiteral("/tmp/tessaly-%1/").arg(::geteuid());
    // A running program of the suite may use the folder already; only one
    // that the test made goes again (and only while it is empty).
    const bool existed = QFileInfo::exists(expected);
    EXPECT_EQ(Folders::runtimeFolder(), expected);
    EXPECT_EQ(modeOf(expected), 0700u);
    if (!existed)
        QDir().rmdir(expected);
}

TEST(Folders, WindowsSeparatorsBecomeSlashes) {
    EXPECT_EQ(Folders::toNativeSeparators(QStringLiteral("log\\2026\\a.log")),
              QStringLiteral("log/2026/a.log"));
    EXPECT_EQ(Folders::toNativeSeparators(QStringLiteral("plain/path")),
              QStringLiteral("plain/path"));
}

}  // namespace
