#pragma once
// A program folder of its own for a skin test: skin files are written into
// "<folder>/Skins/<skin>/" or the shared "<folder>/Skins/", and the program
// folder points there until the fixture ends.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Folders.h"

class SkinTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::Folders::setProgramFolderOverride(dir_.path());
    }
    void TearDown() override { platform::Folders::setProgramFolderOverride(QString()); }

    QString programFolder() const { return dir_.path() + QLatin1Char('/'); }
    QString skinFolder(const QString& skin) const {
        return programFolder() + QStringLiteral("Skins/") + skin + QLatin1Char('/');
    }

    // Writes bytes as they are into the folder of skin, or the shared
    // folder when skin is empty.
    void writeFile(const QString& skin, const QString& name, const QByteArray& bytes) {
        const QString folder =
            skin.isEmpty() ? programFolder() + QStringLiteral("Skins/") : skinFolder(skin);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir dir_;
};
