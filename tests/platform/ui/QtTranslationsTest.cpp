// Qt's own texts in Korean: after the start-up's QtTranslations the standard
// buttons of message boxes and button boxes speak Korean, whatever the
// locale; without the catalogue the boxes keep working in English.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/QtTranslations.h"
#include "tests/platform/LogCapture.h"
#include "tests/support/QtConf.h"

using platform::QtTranslations;

namespace {

bool holdsHangul(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
            return true;
    }
    return false;
}

QString messageBoxButtonText(QMessageBox::StandardButton which) {
    QMessageBox box;
    box.setStandardButtons(which);
    return box.button(which)->text();
}

QString buttonBoxText(QDialogButtonBox::StandardButton which) {
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

// Shows a Yes/No box, answers it with No and gives the answer.
int answeredWithNo() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("caption"), QStringLiteral("text"),
                    QMessageBox::Yes | QMessageBox::No);
    QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::No)->click(); });
    return box.exec();
}

// Whatever locale the test runs in (an English one here), the programs
// speak Korean.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(previousLocale_); }

private:
    QLocale previousLocale_;
};

TEST_F(QtTranslationsTest, StandardButtonsSpeakKoreanWhileTheTranslationsLive) {
    if (!testsupport::koreanQtCatalogueInstalled())
        GTEST_SKIP() << "qtbase_ko.qm is not installed (qt6-translations-l10n)";
    ASSERT_EQ(messageBoxButtonText(QMessageBox::Yes), QStringLiteral("&Yes"));
    {
        const QtTranslations translations;
        EXPECT_TRUE(translations.isInstalled());
        const struct {
            QMessageBox::StandardButton button;
            const char* english;
        } boxButtons[] = {{QMessageBox::Ok, "&OK"},
                          {QMessageBox::Yes, "&Yes"},
                          {QMessageBox::No, "&No"},
                          {QMessageBox::Cancel, "&Cancel"},
                          {QMessageBox::Retry, "&Retry"}};
        for (const auto& b : boxButtons) {
            SCOPED_TRACE(b.english);
            const QString shown = messageBoxButtonText(b.button);
            EXPECT_NE(shown, QString::fromLatin1(b.english));
            EXPECT_TRUE(holdsHangul(shown)) << shown.toStdString();
        }
        for (const auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel,
                                 QDialogButtonBox::Yes, QDialogButtonBox::No}) {
            SCOPED_TRACE(which);
            EXPECT_TRUE(holdsHangul(buttonBoxText(which))) << buttonBoxText(which).toStdString();
        }
        EXPECT_EQ(answeredWithNo(), QMessageBox::No);
    }
    // The translator goes with its holder.
    EXPECT_EQ(messageBoxButtonText(QMessageBox::Yes), QStringLiteral("&Yes"));
}

TEST_F(QtTranslationsTest, AMissingCatalogueLeavesTheBoxesWorkingInEnglishAndIsLogged) {
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const platform::test::LogCapture log;
    const QtTranslations translations(empty.path());
    EXPECT_FALSE(translations.isInstalled());
    EXPECT_TRUE(log.contains(QStringLiteral("qtbase_ko")));
    EXPECT_EQ(messageBoxButtonText(QMessageBox::Yes), QStringLiteral("&Yes"));
    EXPECT_EQ(answeredWithNo(), QMessageBox::No);
}

}  // namespace
