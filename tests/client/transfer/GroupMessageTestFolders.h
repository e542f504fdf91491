#pragma once
// The folders of the group-message attachment tests: a settings file whose
// message-data root lies in a temporary folder, the logged-in user, and the
// relay on loopback. Everything is removed with the fixture.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"

namespace transfer::test {

class GroupMessageTestFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path() + QStringLiteral("/archive/");
        ASSERT_TRUE(QDir().mkpath(root_));
        CEnviromentInfo_::SetConfigFilePath(dir_.path() + QStringLiteral("/Messenger.Config"));
        ASSERT_TRUE(CIniWriter(CEnviromentInfo_::GetConfigFilePath())
                        .WriteString(QStringLiteral("MessengerAppInfo"),
                                     QStringLiteral("DEFAULT_MD_PATH"), root_));
        CMyInfo_::SetUserId(QStringLiteral("kim"));
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
    }

    // The folder every message's attachment folder lies in.
    QString tempFolder() const { return root_ + QStringLiteral("temp/"); }
    QString outsideFolder() const { return dir_.path() + QStringLiteral("/"); }

    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString root_;
};

}  // namespace transfer::test
