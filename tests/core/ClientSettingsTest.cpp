#include <optional>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/ClientSettings.h"

namespace {

TEST(SkinNameSettingTest, IsTheStoredSkinOrTheDefaultOne) {
    struct Case {
        std::optional<QByteArray> stored;
        QString expected;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("01")},         {QByteArray(), QStringLiteral("01")},
        {QByteArray("03"), QStringLiteral("03")},     {QByteArray("12"), QStringLiteral("12")},
        {QByteArray("Blue"), QStringLiteral("Blue")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)").toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Messenger.Config"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[MessengerAppInfo]\r\nAPP_NAME=Tessaly\r\n");
        if (c.stored)
            file.write("SKIN_NAME=" + *c.stored + "\r\n");
        file.close();
        EXPECT_EQ(SkinNameSetting(CIniReader(path)), c.expected);
    }
}

TEST(SkinNameSettingTest, IsTheDefaultSkinWithoutASettingsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(SkinNameSetting(CIniReader(dir.filePath(QStringLiteral("Messenger.Config")))),
              QStringLiteral("01"));
}

}  // namespace
