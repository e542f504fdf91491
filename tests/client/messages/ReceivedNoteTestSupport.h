#pragma once
// What the note windows' tests share: a desktop opener that only records
// what it is asked to open (one line per file, in a log in its folder),
// a bed with a settings file and message-data folder of its own and a
// scripted prompt, and, for the received-item windows, the progress
// popup's stand-in that keeps what it is posted and a host that records
// replies, forwards and chats.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "client/messages/ReceivedNoteHost.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/DesktopOpener.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"

namespace messagestest {

using note_test::readBytes;
using note_test::u;
using note_test::writeBytes;

// While alive, the desktop's opener is a script that writes each argument
// on a line of its log.
class RecordingOpener {
public:
    explicit RecordingOpener(const QString& folder)
        : script_(QDir(folder).filePath(QStringLiteral("opener.sh"))),
          log_(QDir(folder).filePath(QStringLiteral("opened.log"))) {
        writeBytes(script_, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" + log_.toUtf8() +
                                "\"; done\n");
        QFile(script_).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
        platform::DesktopOpener::setOpenerProgram(script_);
    }
    ~RecordingOpener() { platform::DesktopOpener::setOpenerProgram(QString()); }

    // The files it was handed (as local paths, sorted: the opener is not
    // waited for), once `count` have come.
    QStringList Opened(qsizetype count) const {
        QStringList paths;
        if (!QTest::qWaitFor(
                [&] {
                    paths = OpenedNow();
                    return paths.size() >= count;
                },
                10000))
            ADD_FAILURE() << "the opener was handed " << paths.size() << " files, not " << count;
        return paths;
    }
    // What it was handed by now, after a pause long enough for a start
    // that was wrongly made to show.
    QStringList OpenedAfterPause() const {
        QTest::qWait(300);
        return OpenedNow();
    }
    QStringList OpenedNow() const {
        QStringList paths;
        for (const QString& line :
             QString::fromUtf8(readBytes(log_)).split(u'\n', Qt::SkipEmptyParts))
            paths << QUrl(line).toLocalFile();
        paths.sort();
        return paths;
    }

private:
    QString script_;
    QString log_;
};

class MessagesFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        previousConfig = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(configPath);
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("md")));
        CIniWriter(configPath).WriteString(QStringLiteral("MessengerAppInfo"),
                                           QStringLiteral("DEFAULT_MD_PATH"), MdFolder());
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        opener.emplace(data.path());
    }
    void TearDown() override {
        opener.reset();
        platform::setPrompt(nullptr);
        CEnviromentInfo_::SetConfigFilePath(previousConfig);
    }

    QString MdFolder() const { return data.filePath(QStringLiteral("md")) + u'/'; }
    QString TempFolder() const { return MdFolder() + QStringLiteral("temp/"); }
    QString At(const QString& name) const { return data.filePath(name); }
    QStringList Opened(qsizetype count) const { return opener->Opened(count); }
    QStringList OpenedAfterPause() const { return opener->OpenedAfterPause(); }

    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    QString previousConfig;
    platform::ScriptedPrompt prompts;
    std::optional<RecordingOpener> opener;
};

// The progress popup's window: keeps what it is posted.
class RecordingProgressPopup final : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t code, std::uintptr_t, std::intptr_t) override {
        codes.push_back(code);
        return 0;
    }
    std::vector<std::uint32_t> codes;
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(*this);
};

class RecordingNoteHost final : public ReceivedNoteHost {
public:
    bool ReplyToNote(const QString& senderId) override {
        replies << senderId;
        return replyOpens;
    }
    void ForwardNote(const QString& notePath, const QString& files) override {
        forwards << notePath + u'|' + files;
    }
    void ForwardFiles(const QString& itemPath, const QString& files) override {
        fileForwards << itemPath + u'|' + files;
    }
    void StartChat(const QStringList& userIds) override { chats << userIds.join(u','); }
    QStringList replies, forwards, fileForwards, chats;
    bool replyOpens = true;
};

}  // namespace messagestest
