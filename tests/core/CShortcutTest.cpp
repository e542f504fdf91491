#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CShortcut.h"

namespace {

// Points the XDG config folder into a temporary folder for one test.
class CShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        hadValue_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path()));
    }
    void TearDown() override {
        if (hadValue_) {
            qputenv("XDG_CONFIG_HOME", saved_);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    QString autostart() const { return home_.path() + QStringLiteral("/autostart/"); }
    QStringList autostartFiles() const {
        return QDir(autostart()).entryList(QDir::Files | QDir::Hidden);
    }
    static QString contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir home_;
    QByteArray saved_;
    bool hadValue_ = false;
};

TEST_F(CShortcutTest, CreateWritesAnAutostartEntryThatRunsTheTarget) {
    const QString target = QStringLiteral("/opt/테살리 앱/Launcher");
    ASSERT_TRUE(CShortcut::Create(CShortcut::kStartupFolder, QStringLiteral("테살리"), target));

    EXPECT_EQ(autostartFiles(), QStringList{QStringLiteral("테살리.desktop")});
    EXPECT_EQ(contents(autostart() + QStringLiteral("테살리.desktop")),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=테살리\n"
                             "Exec=\"/opt/테살리 앱/Launcher\"\n"
                             "X-GNOME-Autostart-enabled=true\n"));
}

TEST_F(CShortcutTest, ExecQuotesCharactersTheDesktopWouldInterpret) {
    const QString target = QStringLiteral("/opt/a\"b`c$d\\e%f/Launcher");
    ASSERT_TRUE(CShortcut::Create(CShortcut::kStartupFolder, QStringLiteral("App"), target));
    // Inside quotes '"', '`', '$' and '\' take a backslash and '%' doubles;
    // then the value escape doubles every backslash once more.
    EXPECT_TRUE(contents(autostart() + QStringLiteral("App.desktop"))
                    .contains(QStringLiteral("\nExec=\"/opt/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f/"
                                             "Launcher\"\n")));
}

TEST_F(CShortcutTest, NameNeverLeavesTheFolder) {
    ASSERT_TRUE(CShortcut::Create(CShortcut::kStartupFolder, QStringLiteral("../../evil/x..y"),
                                  QStringLiteral("/bin/true")));
    const QStringList files = autostartFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files.first().contains(u'/'));
    EXPECT_FALSE(files.first().contains(QStringLiteral("..")));
    EXPECT_FALSE(files.first().startsWith(u'.'));
    EXPECT_TRUE(files.first().endsWith(QStringLiteral(".desktop")));
    EXPECT_FALSE(QFile::exists(home_.path() + QStringLiteral("/evil")));

    EXPECT_TRUE(CShortcut::Delete(CShortcut::kStartupFolder, QStringLiteral("../../evil/x..y"),
                                  QStringLiteral("/bin/true")));
    EXPECT_TRUE(autostartFiles().isEmpty());
}

TEST_F(CShortcutTest, NameWithLineBreakCannotAddKeys) {
    ASSERT_TRUE(CShortcut::Create(CShortcut::kStartupFolder, QStringLiteral("A\nHidden=true"),
                                  QStringLiteral("/bin/true")));
    const QStringList files = autostartFiles();
    ASSERT_EQ(files.size(), 1);
    const QString entry = contents(autostart() + files.first());
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=A\\nHidden=true\n")));
    EXPECT_FALSE(entry.contains(QStringLiteral("\nHidden=")));
}

TEST_F(CShortcutTest, DeleteRemovesTheEntry) {
    ASSERT_TRUE(CShortcut::Create(CShortcut::kStartupFolder, QStringLiteral("App"),
                                  QStringLiteral("/bin/true")));
    ASSERT_EQ(autostartFiles().size(), 1);
    EXPECT_TRUE(CShortcut::Delete(CShortcut::kStartupFolder, QStringLiteral("App"),
                                  QStringLiteral("/bin/true")));
    EXPECT_TRUE(autostartFiles().isEmpty());
    // Already gone is fine.
    EXPECT_TRUE(CShortcut::Delete(CShortcut::kStartupFolder, QStringLiteral("App"),
                                  QStringLiteral("/bin/true")));
}

TEST_F(CShortcutTest, EmptyNameTargetOrUnknownFolderFails) {
    EXPECT_FALSE(CShortcut::Create(CShortcut::kStartupFolder, QString(), QStringLiteral("/x")));
    EXPECT_FALSE(CShortcut::Create(CShortcut::kStartupFolder, QStringLiteral("App"), QString()));
    for (int folder : {0, 5, 16}) {
        EXPECT_FALSE(CShortcut::Create(folder, QStringLiteral("App"), QStringLiteral("/x")));
        EXPECT_FALSE(CShortcut::Delete(folder, QStringLiteral("App"), QStringLiteral("/x")));
    }
    EXPECT_FALSE(CShortcut::Delete(CShortcut::kStartupFolder, QString(), QStringLiteral("/x")));
    EXPECT_FALSE(CShortcut::Delete(CShortcut::kStartupFolder, QStringLiteral("App"), QString()));
    EXPECT_FALSE(QFile::exists(autostart()));
}

TEST_F(CShortcutTest, CreateReportsAFolderThatCannotBeWritten) {
    // A file where the autostart folder should be: no folder can be made,
    // whatever the user's rights.
    QFile blocker(autostart().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(CShortcut::Create(CShortcut::kStartupFolder, QStringLiteral("App"),
                                   QStringLiteral("/bin/true")));
}

TEST_F(CShortcutTest, ExistingEntryIsReplacedWhole) {
    QDir().mkpath(autostart());
    {
        QFile old(autostart() + QStringLiteral("App.desktop"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    ASSERT_TRUE(CShortcut::Create(CShortcut::kStartupFolder, QStringLiteral("App"),
                                  QStringLiteral("/bin/true")));
    EXPECT_TRUE(contents(autostart() + QStringLiteral("App.desktop"))
                    .startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_FALSE(
        contents(autostart() + QStringLiteral("App.desktop")).contains(QStringLiteral("xxxx")));
}

}  // namespace
