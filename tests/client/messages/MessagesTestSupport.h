#pragma once
// What the note windows' tests share: a settings file and message-data
// folder of their own, a scripted prompt, and a desktop opener that only
// records what it is asked to open (one line per file, in a log beside it).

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
#include "core/CQuarrowMessengerApp.h"
#include "platform/DesktopOpener.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"

namespace messagestest {

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        ASSERT_TRUE(WriteBytes(openerScript, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" +
                                                 openerLog.toUtf8() + "\"; done\n"));
        QFile(openerScript).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        platform::DesktopOpener::setOpenerProgram(openerScript);
    }
    void TearDown() override {
        platform::DesktopOpener::setOpenerProgram(QString());
        platform::setPrompt(nullptr);
        CEnviromentInfo_::SetConfigFilePath(previousConfig);
    }

    QString MdFolder() const { return data.filePath(QStringLiteral("md")) + u'/'; }
    QString TempFolder() const { return MdFolder() + QStringLiteral("temp/"); }
    QString At(const QString& name) const { return data.filePath(name); }

    // The files the opener was handed (as local paths, sorted: the opener
    // is not waited for), once `count` have come.
    QStringList Opened(qsizetype count) const {
        QStringList lines;
        QTest::qWaitFor(
            [&] {
                lines = OpenedNow();
                return lines.size() >= count;
            },
            10000);
        return lines;
    }
    QStringList OpenedNow() const {
        QStringList paths;
        for (const QString& line :
             QString::fromUtf8(ReadBytes(openerLog)).split(u'\n', Qt::SkipEmptyParts))
            paths << QUrl(line).toLocalFile();
        paths.sort();
        return paths;
    }
    // What the opener was handed by now, after a pause long enough for a
    // start that was wrongly made to show.
    QStringList OpenedAfterPause() const {
        QTest::qWait(300);
        return OpenedNow();
    }

    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    QString openerScript = data.filePath(QStringLiteral("opener.sh"));
    QString openerLog = data.filePath(QStringLiteral("opened.log"));
    QString previousConfig;
    platform::ScriptedPrompt prompts;
};

}  // namespace messagestest
