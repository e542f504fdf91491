// The options dialog under the offscreen platform: the page list with the
// pages the program has, the page shown first, the choice of a page, the
// Apply order and its stop at a page that refuses, the Apply button's state,
// OK and Cancel, and the dialog with its real notification page.

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CConfigurationDefaultPage.h"
#include "client/popups/CConfigurationMessagePage.h"
#include "client/popups/CConfigurationNotifyAndSoundPage.h"
#include "client/popups/CConfigurationPrivatePage.h"
#include "client/popups/CConfiguretionDlg.h"
#include "client/popups/COptionPageItemListCtrl.h"
#include "controls/CGradientStatic.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/popups/ModalDriver.h"
#include "tests/client/popups/OptionsSettingsFile.h"
#include "tests/support/PicturePath.h"

namespace {

using Dlg = CConfiguretionDlg;

constexpr int kTemplates[] = {Dlg::kGeneralPage, Dlg::kPersonalPage, Dlg::kMessagePage,
                              Dlg::kNotifyAndSoundPage};

// What the recording pages saw, shared by the four of a dialog.
struct PageLog {
    QList<int> saved;
    // Whether the dialog and its buttons were enabled during each save.
    QList<bool> dialogEnabledWhileSaving;
    const CConfiguretionDlg* dialog = nullptr;
};

// A page that answers as told and records its saves.
class RecordingPage final : public CConfigurationPageBase {
public:
    RecordingPage(int templateId, QWidget* parent, PageLog& log)
        : CConfigurationPageBase(templateId, parent), m_log(log) {}

    bool IsModified() const override { return modified; }
    bool Save() override {
        m_log.saved.append(GetTemplateId());
        const bool enabled = m_log.dialog->isEnabled() ||
                             m_log.dialog->findChild<QPushButton*>(QStringLiteral("1"))->isEnabled() ||
                             m_log.dialog->ApplyButton().isEnabled();
        m_log.dialogEnabledWhileSaving.append(enabled);
        return !refuses;
    }
    // The page's control changed.
    void Change(bool differs) {
        modified = differs;
        NotifyModified();
    }

    bool modified = false;
    bool refuses = false;

protected:
    void AdjustLayout() override {}
    void PullControls() override {}
    void PushControls() override {}

private:
    PageLog& m_log;
};

class CConfiguretionDlgTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(settings.isValid());
        ASSERT_TRUE(settings.write({}));
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
    }
    void TearDown() override { platform::setPrompt(nullptr); }

    // A dialog of four recording pages, or of those whose form number is listed.
    std::unique_ptr<Dlg> recordingDialog(int firstPage, QList<int> built = {kTemplates[0],
                                                                           kTemplates[1],
                                                                           kTemplates[2],
                                                                           kTemplates[3]}) {
        auto dialog = std::make_unique<Dlg>(
            firstPage, [&, built](int templateId, QWidget* parent) -> CConfigurationPageBase* {
                return built.contains(templateId) ? new RecordingPage(templateId, parent, log)
                                                  : nullptr;
            });
        log.dialog = dialog.get();
        return dialog;
    }
    static RecordingPage& page(const Dlg& dialog, int row) {
        return *static_cast<RecordingPage*>(dialog.GetPage(row));
    }
    static QStringList rowTexts(const Dlg& dialog) {
        QStringList texts;
        for (int row = 0; row < dialog.PageList().count(); ++row)
            texts << dialog.PageList().item(row)->text();
        return texts;
    }
    static QPushButton& button(const Dlg& dialog, int id) {
        return *dialog.findChild<QPushButton*>(QString::number(id));
    }
    static void clickRow(Dlg& dialog, int row) {
        COptionPageItemListCtrl& list = dialog.PageList();
        const QRect place = list.visualItemRect(list.item(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    }

    OptionsSettingsFile settings;
    platform::ScriptedPrompt prompts;
    PageLog log;
};

TEST_F(CConfiguretionDlgTest, OpensOnTheAskedPageWithItsRowAndTitle) {
    struct Case {
        int firstPage;
        int row;
        const char* title;
    };
    const Case cases[] = {
        {Dlg::kGeneralPage, 0, "기본"},   {Dlg::kPersonalPage, 1, "개인"},
        {Dlg::kMessagePage, 2, "메시지"}, {Dlg::kNotifyAndSoundPage, 3, "알림/소리"},
        {230, 0, "기본"},  // any other number: the general page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstPage);
        auto dialog = recordingDialog(c.firstPage);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("환경 설정"));
        EXPECT_EQ(rowTexts(*dialog), QString::fromUtf8("기본 개인 메시지 알림/소리").split(u' '));
        EXPECT_EQ(dialog->PageList().currentRow(), c.row);
        EXPECT_EQ(dialog->PageList().GetRememberedRow(), c.row);
        EXPECT_EQ(dialog->TitleStrip().GetWindowText(), QString::fromUtf8(c.title));
        EXPECT_EQ(dialog->GetVisiblePage(), dialog->GetPage(c.row));
        for (int row = 0; row < Dlg::kPageCount; ++row)
            EXPECT_EQ(dialog->GetPage(row)->GetPageTitle(), rowTexts(*dialog)[row]);
        EXPECT_FALSE(dialog->ApplyButton().isEnabled());
    }
}

TEST_F(CConfiguretionDlgTest, AMissingPageKeepsItsRowDisabledAndTheFirstBuiltPageShows) {
    auto dialog = recordingDialog(Dlg::kGeneralPage, {Dlg::kMessagePage, Dlg::kNotifyAndSoundPage});
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(rowTexts(*dialog).size(), 4);
    EXPECT_EQ(dialog->GetPage(0), nullptr);
    EXPECT_EQ(dialog->GetPage(1), nullptr);
    EXPECT_FALSE(dialog->PageList().item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(dialog->PageList().item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(dialog->PageList().item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(dialog->PageList().currentRow(), 2);
    EXPECT_EQ(dialog->TitleStrip().GetWindowText(), QString::fromUtf8("메시지"));

    // A click on a missing page's row changes nothing.
    clickRow(*dialog, 0);
    EXPECT_EQ(dialog->GetVisiblePage(), dialog->GetPage(2));
    EXPECT_EQ(dialog->TitleStrip().GetWindowText(), QString::fromUtf8("메시지"));

    page(*dialog, 3).Change(true);
    EXPECT_TRUE(dialog->ApplyButton().isEnabled());
    EXPECT_TRUE(dialog->Apply());
    EXPECT_EQ(log.saved, (QList<int>{Dlg::kMessagePage, Dlg::kNotifyAndSoundPage}));
}

TEST_F(CConfiguretionDlgTest, AClickedRowShowsItsPageAndAClickBesideTheRowsKeepsIt) {
    auto dialog = recordingDialog(Dlg::kGeneralPage);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    clickRow(*dialog, 2);
    EXPECT_EQ(dialog->TitleStrip().GetWindowText(), QString::fromUtf8("메시지"));
    EXPECT_EQ(dialog->GetVisiblePage(), dialog->GetPage(2));
    for (int row : {0, 1, 3})
        EXPECT_FALSE(dialog->GetPage(row)->isVisible()) << row;

    COptionPageItemListCtrl& list = dialog->PageList();
    const QPoint belowTheRows(10, list.viewport()->height() - 5);
    ASSERT_EQ(list.itemAt(belowTheRows), nullptr);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, belowTheRows);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_EQ(list.GetRememberedRow(), 2);
    EXPECT_EQ(dialog->GetVisiblePage(), dialog->GetPage(2));
    EXPECT_EQ(dialog->TitleStrip().GetWindowText(), QString::fromUtf8("메시지"));
    // The row of the page showing is still drawn in the highlight colour.
    const QImage picture = list.viewport()->grab().toImage();
    const QRect row = list.visualItemRect(list.item(2));
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(picture.pixelColor(row.right() - 2, row.center().y()), highlight);
    EXPECT_NE(picture.pixelColor(row.right() - 2, list.visualItemRect(list.item(1)).center().y()),
              highlight);
}

TEST_F(CConfiguretionDlgTest, ApplyFollowsWhetherAnyPageDiffers) {
    auto dialog = recordingDialog(Dlg::kGeneralPage);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QPushButton& apply = dialog->ApplyButton();
    ASSERT_FALSE(apply.isEnabled());

    page(*dialog, 3).Change(true);
    EXPECT_TRUE(apply.isEnabled());
    page(*dialog, 1).Change(true);
    EXPECT_TRUE(apply.isEnabled());
    page(*dialog, 3).Change(false);
    EXPECT_TRUE(apply.isEnabled());  // the personal page still differs
    page(*dialog, 1).Change(false);
    EXPECT_FALSE(apply.isEnabled());

    page(*dialog, 2).Change(true);
    QTest::mouseClick(&apply, Qt::LeftButton);
    EXPECT_EQ(log.saved, (QList<int>{101, 413, 474, 391}));
    EXPECT_FALSE(apply.isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CConfiguretionDlgTest, ApplySavesInListOrderAndStopsAtAPageThatRefuses) {
    for (int refusing = 0; refusing < Dlg::kPageCount; ++refusing) {
        SCOPED_TRACE(refusing);
        log.saved.clear();
        log.dialogEnabledWhileSaving.clear();
        auto dialog = recordingDialog(Dlg::kNotifyAndSoundPage);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        page(*dialog, refusing).refuses = true;
        page(*dialog, 0).Change(true);

        EXPECT_FALSE(dialog->Apply());

        QList<int> expected(kTemplates, kTemplates + refusing + 1);
        EXPECT_EQ(log.saved, expected);
        EXPECT_FALSE(log.dialogEnabledWhileSaving.contains(true));
        EXPECT_TRUE(dialog->isEnabled());
        EXPECT_TRUE(dialog->ApplyButton().isEnabled());
        EXPECT_TRUE(button(*dialog, Dlg::kIdOk).isEnabled());
        EXPECT_TRUE(button(*dialog, Dlg::kIdCancel).isEnabled());
    }
}

TEST_F(CConfiguretionDlgTest, OkClosesOnlyWhenEveryPageSaved) {
    // A refusing page keeps the modal dialog open on its page; then Cancel.
    {
        auto dialog = recordingDialog(Dlg::kMessagePage);
        page(*dialog, 2).refuses = true;
        bool openAfterOk = false;
        ModalDriver<Dlg> driver([&](Dlg& shown) {
            QTest::mouseClick(&button(shown, Dlg::kIdOk), Qt::LeftButton);
            openAfterOk = shown.isVisible() && shown.GetVisiblePage() == shown.GetPage(2);
            QTest::mouseClick(&button(shown, Dlg::kIdCancel), Qt::LeftButton);
        });
        EXPECT_EQ(dialog->exec(), QDialog::Rejected);
        EXPECT_TRUE(driver.ran());
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(log.saved, (QList<int>{101, 413, 474}));
    }
    log.saved.clear();
    {
        auto dialog = recordingDialog(Dlg::kMessagePage);
        ModalDriver<Dlg> driver(
            [&](Dlg& shown) { QTest::mouseClick(&button(shown, Dlg::kIdOk), Qt::LeftButton); });
        EXPECT_EQ(dialog->exec(), QDialog::Accepted);
        EXPECT_TRUE(driver.ran());
        EXPECT_EQ(log.saved, (QList<int>{101, 413, 474, 391}));
    }
}

TEST_F(CConfiguretionDlgTest, CancelSavesNothing) {
    auto dialog = recordingDialog(Dlg::kGeneralPage);
    page(*dialog, 0).Change(true);
    ModalDriver<Dlg> driver(
        [&](Dlg& shown) { QTest::mouseClick(&button(shown, Dlg::kIdCancel), Qt::LeftButton); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.ran());
    EXPECT_TRUE(log.saved.isEmpty());
}

TEST_F(CConfiguretionDlgTest, IsCentredOnThePrimaryScreen) {
    auto dialog = recordingDialog(Dlg::kGeneralPage);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(dialog->pos(), QPoint((screen.width() - dialog->width()) / 2,
                                    (screen.height() - dialog->height()) / 2));
}

// The program's own dialog with the pages it builds: the general page shows
// first, and the notification page's changes drive Apply and the file.
class CConfiguretionDlgWithItsPages : public CConfiguretionDlgTest {};

TEST_F(CConfiguretionDlgWithItsPages, TheNotificationPageDrivesApplyAndWritesOnOk) {
    ASSERT_TRUE(settings.write({QStringLiteral("POPUP_WND_SHOW_SECOND=5"),
                                QStringLiteral("NOT_USE_RCV_FILE_SOUND=False"),
                                QStringLiteral("HOOK_TIME=10"),
                                QStringLiteral("[MessengerServerInfo]"),
                                QStringLiteral("PORT=15000")}));
    Dlg dialog(Dlg::kGeneralPage);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_NE(dynamic_cast<CConfigurationPrivatePage*>(dialog.GetPage(1)), nullptr);
    EXPECT_NE(dynamic_cast<CConfigurationMessagePage*>(dialog.GetPage(2)), nullptr);
    EXPECT_NE(dynamic_cast<CConfigurationDefaultPage*>(dialog.GetVisiblePage()), nullptr);
    EXPECT_EQ(dialog.TitleStrip().GetWindowText(), QString::fromUtf8("기본"));
    dialog.PageList().setCurrentRow(3);
    auto* page = dynamic_cast<CConfigurationNotifyAndSoundPage*>(dialog.GetVisiblePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.TitleStrip().GetWindowText(), QString::fromUtf8("알림/소리"));
    EXPECT_FALSE(dialog.ApplyButton().isEnabled());

    QCheckBox& fileSound = page->CheckBox(CConfigurationNotifyAndSoundPage::kIdNoFileSound);
    QTest::mouseClick(&fileSound, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog.ApplyButton().isEnabled());
    QTest::mouseClick(&fileSound, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dialog.ApplyButton().isEnabled());
    QTest::mouseClick(&fileSound, Qt::LeftButton, {}, QPoint(5, 5));

    const QImage picture = dialog.grab().toImage();
    EXPECT_TRUE(picture.save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("options-dialog.png"))));
    // The title strip's gradient ends in its light blue at the right.
    const QRect strip = dialog.TitleStrip().geometry();
    EXPECT_EQ(picture.pixelColor(strip.right() - 2, strip.center().y()), QColor(182, 215, 254));

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.value("NOT_USE_RCV_FILE_SOUND"), QStringLiteral("True"));
    EXPECT_EQ(settings.value("USE_LOGIN_ALARM"), QStringLiteral("True"));
}

TEST_F(CConfiguretionDlgWithItsPages, CancelAfterApplyKeepsWhatApplyWrote) {
    ASSERT_TRUE(settings.write({QStringLiteral("NOT_USE_WHISPER_SOUND=False")}));
    Dlg dialog(Dlg::kNotifyAndSoundPage);
    auto* page = dynamic_cast<CConfigurationNotifyAndSoundPage*>(dialog.GetPage(3));
    ASSERT_NE(page, nullptr);
    ModalDriver<Dlg> driver([&](Dlg& shown) {
        QTest::mouseClick(&page->CheckBox(CConfigurationNotifyAndSoundPage::kIdNoWhisperSound),
                          Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(&shown.ApplyButton(), Qt::LeftButton);
        QTest::mouseClick(&page->CheckBox(CConfigurationNotifyAndSoundPage::kIdNoWhisperSound),
                          Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(&button(shown, Dlg::kIdCancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(settings.value("NOT_USE_WHISPER_SOUND"), QStringLiteral("True"));
    EXPECT_EQ(settings.value("POPUP_WND_SHOW_SECOND"), QStringLiteral("5"));
}

TEST_F(CConfiguretionDlgWithItsPages, SecondsOutOfRangeAnsweredNoKeepTheDialogOpen) {
    ASSERT_TRUE(settings.write({QStringLiteral("POPUP_WND_SHOW_SECOND=5")}));
    Dlg dialog(Dlg::kNotifyAndSoundPage);
    auto* page = dynamic_cast<CConfigurationNotifyAndSoundPage*>(dialog.GetPage(3));
    ASSERT_NE(page, nullptr);
    prompts.queueAnswer(platform::PromptAnswer::No);
    ModalDriver<Dlg> driver([&](Dlg& shown) {
        page->PopupSecondsEdit().selectAll();
        QTest::keyClicks(&page->PopupSecondsEdit(), QStringLiteral("0"));
        QTest::mouseClick(&button(shown, Dlg::kIdOk), Qt::LeftButton);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(shown.ApplyButton().isEnabled());
        shown.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(settings.value("POPUP_WND_SHOW_SECOND"), QStringLiteral("5"));
    EXPECT_EQ(settings.value("USE_LOGIN_ALARM"), QStringLiteral("<absent>"));
}

}  // namespace
