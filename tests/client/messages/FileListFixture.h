#pragma once
// Files for the attached-file list's tests, in a folder of the test's own:
// files of a given size (sparse, so gigabytes cost nothing), files that
// cannot be read (also for a test run as root: the check runs with a
// file-system identity that is not root's), the box prompt, the server's
// MAX_FILE and an owner that says whether it is sending.

#include <cstdint>
#include <ostream>
#include <sys/fsuid.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/messages/AttachmentOwner.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/ScriptedPrompt.h"

class SendingOwner : public AttachmentOwner {
public:
    bool IsSending() const override { return sending; }
    bool sending = false;
};

// While it lives, the thread's file permissions are those of a plain user
// (in root's group), so a file without read permission cannot be opened
// even by a root run.
class PlainUserFiles {
public:
    PlainUserFiles() : previous_(::geteuid() == 0 ? ::setfsuid(kNobody) : -1) {}
    ~PlainUserFiles() {
        if (previous_ >= 0)
            ::setfsuid(uid_t(previous_));
    }
    PlainUserFiles(const PlainUserFiles&) = delete;
    PlainUserFiles& operator=(const PlainUserFiles&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    int previous_;
};

class FileListFixture : public testing::Test {
protected:
    static constexpr const char* kAppName = "테살리 메신저";
    // Owner, group and others: a plain user keeps root's group.
    static constexpr QFileDevice::Permissions kReachable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
        QFileDevice::ExeOther;
    static constexpr QFileDevice::Permissions kReadable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
        QFileDevice::ReadOther;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // A plain user must reach the folder to be refused by a file's own
        // permissions, not by the folder's.
        QFile::setPermissions(folder.path(), kReachable);
        platform::setPrompt(&prompts);
        CDBEmulator::Instance().Clear();
        CQuarrowMessengerApp::Instance().SetAppName(QString::fromUtf8(kAppName));
    }
    void TearDown() override {
        platform::setPrompt(nullptr);
        CDBEmulator::Instance().Clear();
    }

    QString path(const QString& relative) const { return QDir(folder.path()).filePath(relative); }
    // A file of `size` bytes (its folders made); its path.
    QString make(const QString& relative, std::uint64_t size) {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        for (QString up = QFileInfo(full).path();
             up.startsWith(folder.path()) && up != folder.path(); up = QFileInfo(up).path())
            QFile::setPermissions(up, kReachable);
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(qint64(size)));
        file.close();
        QFile::setPermissions(full, kReadable);
        return full;
    }
    QString makeUnreadable(const QString& relative, std::uint64_t size) {
        const QString full = make(relative, size);
        QFile::setPermissions(full, QFileDevice::WriteOwner);
        return full;
    }
    static void setMaxFile(const QString& value) {
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MAX_FILE:") + value);
    }
    QStringList boxTexts() const {
        QStringList texts;
        for (const platform::PromptRequest& request : prompts.requests())
            texts.append(request.text);
        return texts;
    }

    QTemporaryDir folder;
    platform::ScriptedPrompt prompts;
    SendingOwner owner;
};

// Texts in failure messages as text, not as code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const QString& text : texts)
        *out << '"' << text.toStdString() << "\" ";
    *out << '}';
}
