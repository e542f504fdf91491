// The message options page under the offscreen platform: what it shows from
// a settings file, when it counts as changed, what it writes and in which
// order, the read confirmations that force keeping, the server's file limit,
// the folder choices, the expiry requests, and the archive move on a fixture
// archive (moved, nothing to move, same folder, cancelled, failed, nested).

#include <ostream>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CConfigurationMessagePage.h"
#include "client/popups/CConfiguretionDlg.h"
#include "client/transfer/archive/CMDFileDateExpireChecker.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/popups/MessageArchiveFixture.h"
#include "tests/client/popups/ModalDriver.h"
#include "tests/client/popups/OptionsSettingsFile.h"
#include "tests/support/PicturePath.h"

namespace {

using Page = CConfigurationMessagePage;

// The boxes in the order of the table columns below.
constexpr int kBoxes[] = {
    Page::kIdKeepChats,       Page::kIdKeepMeetingChats,     Page::kIdNoDuplicateUserMarks,
    Page::kIdKeepSentNotes,   Page::kIdNoteReadConfirm,      Page::kIdKeepSentFiles,
    Page::kIdFileReadConfirm, Page::kIdKeepSentGroupMessages};

const QString kDefaultLabel = QString::fromUtf8("<<기본 설치 폴더>>");
const QString kCancelledText =
    QString::fromUtf8("수신 파일 임시 저장소 폴더 이동 작업이 취소되었습니다.");
const QString kFailedText = QString::fromUtf8(
    "수신 파일 임시 저장소 폴더를 옮기는 중에 오류가 발생하였습니다.\r\n\r\n폴더 이동 작업이 "
    "실패하였습니다.");

// Every table's rows are named, in the output and in the test names, by
// their label.
template <class Case>
requires requires(const Case& c) {
    c.label;
}
void PrintTo(const Case& value, std::ostream* out) {
    *out << value.label;
}

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.label;
}

class PromptScope {
public:
    PromptScope() { platform::setPrompt(&prompt); }
    ~PromptScope() { platform::setPrompt(nullptr); }
    platform::ScriptedPrompt prompt;
};

// "%A" in a settings line stands for the fixture archive's base folder.
QStringList WithBase(const QStringList& lines, const QString& base) {
    QStringList filled;
    for (const QString& line : lines)
        filled.append(QString(line).replace(QStringLiteral("%A"), base));
    return filled;
}

class PageFixture {
public:
    PageFixture() {
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        CMDFileDateExpireChecker::Instance().SetCheckRequested(false);
    }
    ~PageFixture() { CMDFileDateExpireChecker::Instance().SetCheckRequested(false); }

    bool open(const QStringList& lines) {
        if (!settings.isValid() || !archive.isValid() ||
            !settings.write(WithBase(lines, archive.base())))
            return false;
        page = std::make_unique<Page>();
        page->SetFolderChooser([this](QWidget*, const QString& title) -> std::optional<QString> {
            browserTitles.append(title);
            if (chosen.isEmpty())
                return std::nullopt;
            return chosen.takeFirst();
        });
        page->OnInitialUpdate();
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }
    QCheckBox& box(int id) const { return page->CheckBox(id); }
    void click(int id) const { QTest::mouseClick(&box(id), Qt::LeftButton, {}, QPoint(5, 5)); }
    void press(int id) const { QTest::mouseClick(&page->Button(id), Qt::LeftButton); }
    void chooseRetention(int index) const {
        page->RetentionBox().setCurrentIndex(index);
        emit page->RetentionBox().activated(index);
    }
    // Chooses a folder through the page's browse button.
    void chooseArchiveFolder(const QString& folder) {
        chosen.append(folder);
        press(Page::kIdBrowseArchiveFolder);
    }
    QStringList promptTexts() const {
        QStringList texts;
        for (const platform::PromptRequest& request : prompts.prompt.requests())
            texts.append(request.text);
        return texts;
    }

    OptionsSettingsFile settings;
    MessageArchiveFixture archive;
    PromptScope prompts;
    QStringList chosen;
    QStringList browserTitles;
    std::unique_ptr<Page> page;
};

// ---------------------------------------------------------------- loading

struct LoadCase {
    const char* label;
    QStringList lines;
    bool ticked[8];
    bool keepNotesEnabled;
    bool keepFilesEnabled;
    int retention;
    QString archiveShown;  // "%A" as in the lines
    bool defaultButtonEnabled;
    bool modified;
};

class MessagePageLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(MessagePageLoad, ShowsTheStoredValuesAndComparesWithThem) {
    const LoadCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(c.lines));
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        EXPECT_EQ(fixture.box(kBoxes[i]).isChecked(), c.ticked[i]) << kBoxes[i];
        EXPECT_TRUE(fixture.box(kBoxes[i]).isVisible()) << kBoxes[i];
    }
    EXPECT_EQ(fixture.box(Page::kIdKeepSentNotes).isEnabled(), c.keepNotesEnabled);
    EXPECT_EQ(fixture.box(Page::kIdKeepSentFiles).isEnabled(), c.keepFilesEnabled);
    EXPECT_EQ(fixture.page->RetentionBox().count(), 11);
    EXPECT_EQ(fixture.page->RetentionBox().currentIndex(), c.retention);
    EXPECT_EQ(fixture.page->ArchiveFolderEdit().text(),
              QString(c.archiveShown).replace(QStringLiteral("%A"), fixture.archive.base()));
    EXPECT_EQ(fixture.page->Button(Page::kIdDefaultArchiveFolder).isEnabled(),
              c.defaultButtonEnabled);
    EXPECT_TRUE(fixture.page->ReceivedFilesFolderEdit().isVisible());
    EXPECT_EQ(fixture.page->ReceivedFilesFolderEdit().text(),
              CQuarrowMessengerApp::Instance().GetReceivedFilesFolder());
    EXPECT_EQ(fixture.page->DescriptionLabel().text(),
              QString::fromUtf8("보내고 받은 쪽지나 파일 데이터가 저장될 저장소를 지정합니다.\r\n"
                                "저장소를 변경하면 모든 데이터가 해당 디렉토리로 이동됩니다."));
    EXPECT_EQ(fixture.page->IsModified(), c.modified);
}

const QStringList kAllStoredOpposite = {
    QStringLiteral("AUTO_SAVE_CHAT_CONTENT=False"),
    QStringLiteral("AUTO_SAVE_CONFERENCE_CHAT_CONTENT=False"),
    QStringLiteral("USER_MARK_DUPLICATION_PREVENTION=False"),
    QStringLiteral("SEND_MESSAGE_SAVE=True"),
    QStringLiteral("SEND_MESSAGE_CONFIRM=True"),
    QStringLiteral("SEND_FILE_SAVE=True"),
    QStringLiteral("SEND_FILE_CONFIRM=True"),
    QStringLiteral("SEND_GROUP_MESSAGE_SAVE=True"),
    QStringLiteral("DELETE_MD_METHOD=10"),
    QStringLiteral("DEFAULT_MD_PATH=%Aold/"),
    QStringLiteral("TFOW_FILE_PATH=%Anew/"),
};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MessagePageLoad,
    testing::Values(LoadCase{"EmptyFile",
                             {},
                             {true, true, true, false, false, false, false, false},
                             true,
                             true,
                             0,
                             kDefaultLabel,
                             false,
                             false},
                    LoadCase{"AllStoredOpposite",
                             kAllStoredOpposite,
                             {false, false, false, true, true, true, true, true},
                             false,
                             false,
                             10,
                             QStringLiteral("%Aold/"),
                             true,
                             false},
                    // The label itself stored stands for the default folder.
                    LoadCase{"StoredDefaultLabel",
                             {QStringLiteral("DEFAULT_MD_PATH=<<기본 설치 폴더>>")},
                             {true, true, true, false, false, false, false, false},
                             true,
                             true,
                             0,
                             kDefaultLabel,
                             false,
                             false},
                    LoadCase{"RetentionAboveTen",
                             {QStringLiteral("DELETE_MD_METHOD=11")},
                             {true, true, true, false, false, false, false, false},
                             true,
                             true,
                             0,
                             kDefaultLabel,
                             false,
                             true},
                    LoadCase{"RetentionBelowZero",
                             {QStringLiteral("DELETE_MD_METHOD=-1")},
                             {true, true, true, false, false, false, false, false},
                             true,
                             true,
                             0,
                             kDefaultLabel,
                             false,
                             true},
                    // A confirmation ticks keeping, which then differs from the file.
                    LoadCase{"ConfirmWithoutKeeping",
                             {QStringLiteral("SEND_MESSAGE_CONFIRM=True"),
                              QStringLiteral("SEND_MESSAGE_SAVE=False")},
                             {true, true, true, true, true, false, false, false},
                             false,
                             true,
                             0,
                             kDefaultLabel,
                             false,
                             true},
                    // A received-files folder that is gone shows the default one and
                    // counts as unchanged.
                    LoadCase{"ReceivedFolderGone",
                             {QStringLiteral("TFOW_FILE_PATH=%Agone/")},
                             {true, true, true, false, false, false, false, false},
                             true,
                             true,
                             0,
                             kDefaultLabel,
                             false,
                             false}),
    CaseName<LoadCase>);

// ---------------------------------------------------------------- changes

struct ChangeCase {
    const char* label;
    int clicked;  // a box, or 0 for a retention choice
    bool modified;
};

class MessagePageChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(MessagePageChange, TellsTheDialogAndDiffersFromTheFile) {
    const ChangeCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("DELETE_MD_METHOD=3")}));
    int notices = 0;
    fixture.page->SetModifiedHandler([&] { ++notices; });
    ASSERT_FALSE(fixture.page->IsModified());
    if (c.clicked)
        fixture.click(c.clicked);
    else
        fixture.chooseRetention(5);
    EXPECT_GE(notices, 1);
    EXPECT_EQ(fixture.page->IsModified(), c.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, MessagePageChange,
    testing::Values(ChangeCase{"KeepChats", Page::kIdKeepChats, true},
                    ChangeCase{"KeepMeetingChats", Page::kIdKeepMeetingChats, true},
                    ChangeCase{"NoDuplicateUserMarks", Page::kIdNoDuplicateUserMarks, true},
                    ChangeCase{"KeepSentNotes", Page::kIdKeepSentNotes, true},
                    ChangeCase{"NoteReadConfirm", Page::kIdNoteReadConfirm, true},
                    ChangeCase{"KeepSentFiles", Page::kIdKeepSentFiles, true},
                    ChangeCase{"FileReadConfirm", Page::kIdFileReadConfirm, true},
                    ChangeCase{"KeepSentGroupMessages", Page::kIdKeepSentGroupMessages, true},
                    ChangeCase{"Retention", 0, true}),
    CaseName<ChangeCase>);

struct ConfirmCase {
    const char* label;
    int confirm;
    int keep;
};

class MessagePageReadConfirm : public testing::TestWithParam<ConfirmCase> {};

TEST_P(MessagePageReadConfirm, TicksAndLocksKeepingAndReleasesItStillTicked) {
    const ConfirmCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({}));
    ASSERT_FALSE(fixture.box(c.keep).isChecked());
    fixture.click(c.confirm);
    EXPECT_TRUE(fixture.box(c.keep).isChecked());
    EXPECT_FALSE(fixture.box(c.keep).isEnabled());
    fixture.click(c.confirm);
    EXPECT_TRUE(fixture.box(c.keep).isChecked());
    EXPECT_TRUE(fixture.box(c.keep).isEnabled());
    fixture.click(c.keep);
    EXPECT_FALSE(fixture.box(c.keep).isChecked());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessagePageReadConfirm,
    testing::Values(ConfirmCase{"Notes", Page::kIdNoteReadConfirm, Page::kIdKeepSentNotes},
                    ConfirmCase{"Files", Page::kIdFileReadConfirm, Page::kIdKeepSentFiles}),
    CaseName<ConfirmCase>);

// ---------------------------------------------------------------- file limit

struct LimitCase {
    const char* label;
    bool loggedIn;
    QString maxFile;
    QString shown;
};

class MessagePageFileLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(MessagePageFileLimit, ShowsTheServersLimitWhileLoggedIn) {
    const LimitCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MAX_FILE:") + c.maxFile));
    if (c.loggedIn)
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    ASSERT_TRUE(fixture.open({}));
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MAX_FILE:"));
    EXPECT_EQ(fixture.page->FileLimitLabel().text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    States, MessagePageFileLimit,
    testing::Values(LimitCase{"Thirty", true, QStringLiteral("30"),
                              QString::fromUtf8("전송 가능한 파일 용량 : 30 MByte")},
                    LimitCase{"Zero", true, QStringLiteral("0"),
                              QString::fromUtf8("전송 가능한 파일 용량 : 제한없음")},
                    LimitCase{"Negative", true, QStringLiteral("-5"),
                              QString::fromUtf8("전송 가능한 파일 용량 : 제한없음")},
                    LimitCase{"NoValue", true, QString(),
                              QString::fromUtf8("전송 가능한 파일 용량 : 제한없음")},
                    LimitCase{"LoggedOut", false, QStringLiteral("30"),
                              QString::fromUtf8("전송 가능한 파일 용량 : 알수없음")}),
    CaseName<LimitCase>);

// ---------------------------------------------------------------- folders

TEST(MessagePageFolders, TheArchiveBrowserShowsTheChoiceWithItsSlash) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({}));
    fixture.press(Page::kIdBrowseArchiveFolder);  // cancelled
    EXPECT_EQ(fixture.page->ArchiveFolderEdit().text(), kDefaultLabel);
    EXPECT_FALSE(fixture.page->IsModified());
    ASSERT_EQ(fixture.browserTitles.size(), 1);
    EXPECT_EQ(fixture.browserTitles[0],
              QString::fromUtf8("메신저 데이터 파일 저장소 폴더를 선택하세요!"));

    fixture.chooseArchiveFolder(fixture.archive.base() + QStringLiteral("new"));
    EXPECT_EQ(fixture.page->ArchiveFolderEdit().text(), fixture.archive.newRoot());
    EXPECT_TRUE(fixture.page->Button(Page::kIdDefaultArchiveFolder).isEnabled());
    EXPECT_TRUE(fixture.page->IsModified());

    // The user data folder itself is the default folder.
    fixture.chooseArchiveFolder(CUtil::GetUserDataFolder());
    EXPECT_EQ(fixture.page->ArchiveFolderEdit().text(), kDefaultLabel);
    EXPECT_FALSE(fixture.page->IsModified());
    EXPECT_TRUE(fixture.promptTexts().isEmpty());
}

TEST(MessagePageFolders, BackToTheDefaultFolderOnlyOnYes) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("DEFAULT_MD_PATH=%Aold/")}));
    ASSERT_TRUE(fixture.page->Button(Page::kIdDefaultArchiveFolder).isEnabled());
    fixture.prompts.prompt.queueAnswer(platform::PromptAnswer::No);
    fixture.press(Page::kIdDefaultArchiveFolder);
    EXPECT_EQ(fixture.page->ArchiveFolderEdit().text(), fixture.archive.oldRoot());
    EXPECT_FALSE(fixture.page->IsModified());

    fixture.prompts.prompt.queueAnswer(platform::PromptAnswer::Yes);
    fixture.press(Page::kIdDefaultArchiveFolder);
    EXPECT_EQ(fixture.page->ArchiveFolderEdit().text(), kDefaultLabel);
    EXPECT_FALSE(fixture.page->Button(Page::kIdDefaultArchiveFolder).isEnabled());
    EXPECT_TRUE(fixture.page->IsModified());
    const QList<platform::PromptRequest> asked = fixture.prompts.prompt.requests();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].text, QString::fromUtf8("보내고 받은 쪽지나 파일 데이터가 저장될 저장 "
                                               "위치를 기본 설치 폴더로 지정하시겠습니까?"));
    EXPECT_EQ(asked[1].icon, platform::PromptIcon::Question);
    EXPECT_EQ(asked[1].buttons, platform::PromptButtons::YesNo);
}

TEST(MessagePageFolders, TheReceivedFilesBrowserSetsTheFolderWrittenOnSave) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({}));
    fixture.press(Page::kIdBrowseReceivedFilesFolder);  // cancelled
    EXPECT_FALSE(fixture.page->IsModified());
    fixture.chosen.append(fixture.archive.base() + QStringLiteral("new"));
    fixture.press(Page::kIdBrowseReceivedFilesFolder);
    EXPECT_EQ(fixture.browserTitles.value(1),
              QString::fromUtf8("파일을 받을 폴더를 선택해주세요!"));
    EXPECT_EQ(fixture.page->ReceivedFilesFolderEdit().text(), fixture.archive.newRoot());
    EXPECT_TRUE(fixture.page->IsModified());
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(fixture.settings.value("TFOW_FILE_PATH"), fixture.archive.newRoot());
    EXPECT_FALSE(fixture.page->IsModified());
}

// ---------------------------------------------------------------- saving

TEST(MessagePageSave, WritesEveryKeyInItsOrder) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("TFOW_FILE_PATH=%Anew/")}));
    fixture.click(Page::kIdKeepChats);
    fixture.click(Page::kIdFileReadConfirm);
    fixture.click(Page::kIdKeepSentGroupMessages);
    fixture.chooseRetention(7);
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_TRUE(fixture.promptTexts().isEmpty());
    EXPECT_EQ(QString::fromUtf8(fixture.settings.text()).remove(u'\r'),
              QStringLiteral("[MessengerAppInfo]\n"
                             "TFOW_FILE_PATH=%1new/\n"
                             "AUTO_SAVE_CHAT_CONTENT=False\n"
                             "SEND_MESSAGE_SAVE=False\n"
                             "SEND_MESSAGE_CONFIRM=False\n"
                             "SEND_FILE_SAVE=True\n"
                             "SEND_FILE_CONFIRM=True\n"
                             "DELETE_MD_METHOD=7\n"
                             "SEND_GROUP_MESSAGE_SAVE=True\n"
                             "AUTO_SAVE_CONFERENCE_CHAT_CONTENT=True\n"
                             "USER_MARK_DUPLICATION_PREVENTION=True\n")
                  .arg(fixture.archive.base()));
    EXPECT_FALSE(fixture.page->IsModified());
}

struct ExpiryCase {
    const char* label;
    int retention;      // -1: left as stored (2)
    bool chooseFolder;  // the new folder of the fixture
    bool cancelCopy;
    bool requested;
};

// Cancels the archive copy from its progress window with a click on its
// cancel button, once some bytes were copied.
class CopyCanceller : public QObject {
public:
    CopyCanceller() { qApp->installEventFilter(this); }
    ~CopyCanceller() override { qApp->removeEventFilter(this); }
    bool clicked = false;
    bool shownModal = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* progress = qobject_cast<QProgressDialog*>(watched);
        if (progress && event->type() == QEvent::Show && !m_watching) {
            m_watching = true;
            shownModal = progress->isModal();
            auto* bar = progress->findChild<QProgressBar*>();
            QObject::connect(bar, &QProgressBar::valueChanged, this, [this, progress](int value) {
                if (clicked || value <= 0)
                    return;
                clicked = true;
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            });
        }
        return false;
    }

private:
    bool m_watching = false;
};

class MessagePageExpiry : public testing::TestWithParam<ExpiryCase> {};

TEST_P(MessagePageExpiry, AsksForAnExpiryRunWhenRetentionOrArchiveChanged) {
    const ExpiryCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(
        {QStringLiteral("DELETE_MD_METHOD=2"), QStringLiteral("DEFAULT_MD_PATH=%Aold/")}));
    if (c.retention >= 0)
        fixture.chooseRetention(c.retention);
    if (c.chooseFolder)
        fixture.chooseArchiveFolder(fixture.archive.newRoot());
    std::optional<CopyCanceller> canceller;
    if (c.cancelCopy)
        canceller.emplace();
    EXPECT_EQ(fixture.page->Save(), !c.cancelCopy);
    EXPECT_EQ(CMDFileDateExpireChecker::Instance().IsCheckRequested(), c.requested);
}

INSTANTIATE_TEST_SUITE_P(Changes, MessagePageExpiry,
                         testing::Values(ExpiryCase{"Nothing", -1, false, false, false},
                                         ExpiryCase{"SameRetentionChosenAgain", 2, false, false,
                                                    false},
                                         ExpiryCase{"RetentionOnly", 4, false, false, true},
                                         ExpiryCase{"FolderOnly", -1, true, false, true},
                                         ExpiryCase{"RetentionAndFolder", 4, true, false, true},
                                         ExpiryCase{"FolderCopyCancelled", -1, true, true, false}),
                         CaseName<ExpiryCase>);

// ---------------------------------------------------------------- archive move

enum class Expect { Moved, Recorded, Nothing, Cancelled, Failed };

struct MoveCase {
    const char* label;
    QString stored;         // "DEFAULT_MD_PATH", "%A" for the fixture's base
    QString chosen;         // chosen in the browser
    QStringList obstacles;  // made in the fixture before the move: "dir/" or files
    bool emptyOldRoot;
    Expect expect;
};

QString Filled(const QString& text, const MessageArchiveFixture& archive) {
    return QString(text).replace(QStringLiteral("%A"), archive.base());
}

class MessagePageArchiveMove : public testing::TestWithParam<MoveCase> {};

TEST_P(MessagePageArchiveMove, MovesTheKindFoldersOrLeavesEverythingAsItWas) {
    const MoveCase& c = GetParam();
    PageFixture fixture;
    const MessageArchiveFixture& archive = fixture.archive;
    if (c.emptyOldRoot) {
        ASSERT_TRUE(QDir(archive.oldRoot()).removeRecursively() &&
                    QDir().mkpath(archive.oldRoot()));
    }
    for (const QString& obstacle : c.obstacles) {
        if (obstacle.endsWith(u'/'))
            ASSERT_TRUE(QDir().mkpath(Filled(obstacle, archive)));
        else
            ASSERT_TRUE(archive.put(QString(obstacle).remove(QStringLiteral("%A")), "in the way"));
    }
    ASSERT_TRUE(fixture.open({QStringLiteral("DEFAULT_MD_PATH=") + c.stored}));
    const QString chosen = Filled(c.chosen, archive);
    const QString stored = Filled(c.stored, archive);
    const QMap<QString, QByteArray> oldBefore = MessageArchiveFixture::Tree(archive.oldRoot());
    const QString newRoot = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    const QMap<QString, QByteArray> targetBefore = MessageArchiveFixture::Tree(newRoot);
    fixture.chooseArchiveFolder(chosen);
    std::optional<CopyCanceller> canceller;
    if (c.expect == Expect::Cancelled)
        canceller.emplace();

    const bool saved = fixture.page->Save();

    const QMap<QString, QByteArray> oldAfter = MessageArchiveFixture::Tree(archive.oldRoot());
    const QMap<QString, QByteArray> targetAfter = MessageArchiveFixture::Tree(newRoot);
    switch (c.expect) {
        case Expect::Moved:
            EXPECT_TRUE(saved);
            EXPECT_TRUE(fixture.promptTexts().isEmpty());
            EXPECT_EQ(fixture.settings.value("DEFAULT_MD_PATH"), newRoot);
            EXPECT_EQ(targetAfter, MessageArchiveFixture::KindPart(oldBefore));
            // Only what is no kind folder stays behind.
            EXPECT_EQ(oldAfter, (QMap<QString, QByteArray>{
                                    {QStringLiteral("Skins"), "/"},
                                    {QStringLiteral("Skins/keep.xml"), "not archive"}}));
            EXPECT_FALSE(fixture.page->IsModified());
            break;
        case Expect::Recorded:
            EXPECT_TRUE(saved);
            EXPECT_EQ(fixture.settings.value("DEFAULT_MD_PATH"), newRoot);
            EXPECT_EQ(oldAfter, oldBefore);
            EXPECT_EQ(targetAfter, targetBefore);
            break;
        case Expect::Nothing:
            EXPECT_TRUE(saved);
            EXPECT_TRUE(fixture.promptTexts().isEmpty());
            EXPECT_EQ(fixture.settings.value("DEFAULT_MD_PATH"), stored);
            EXPECT_EQ(oldAfter, oldBefore);
            break;
        case Expect::Cancelled:
        case Expect::Failed:
            EXPECT_FALSE(saved);
            EXPECT_EQ(fixture.promptTexts(),
                      QStringList{c.expect == Expect::Cancelled ? kCancelledText : kFailedText});
            EXPECT_EQ(fixture.prompts.prompt.lastRequest().icon, platform::PromptIcon::Error);
            EXPECT_EQ(fixture.settings.value("DEFAULT_MD_PATH"), stored);
            EXPECT_EQ(oldAfter, oldBefore);
            EXPECT_EQ(targetAfter, targetBefore);
            // The other keys were written before the move.
            EXPECT_EQ(fixture.settings.value("AUTO_SAVE_CHAT_CONTENT"), QStringLiteral("True"));
            break;
    }
    if (canceller) {
        EXPECT_TRUE(canceller->clicked);
        EXPECT_TRUE(canceller->shownModal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, MessagePageArchiveMove,
    testing::Values(MoveCase{"ToANewFolder",
                             QStringLiteral("%Aold/"),
                             QStringLiteral("%Anew"),
                             {},
                             false,
                             Expect::Moved},
                    // Merged into kind folders that are there already, empty.
                    MoveCase{"IntoExistingEmptyKindFolders",
                             QStringLiteral("%Aold/"),
                             QStringLiteral("%Anew/"),
                             {QStringLiteral("%Anew/SendMessage/"),
                              QStringLiteral("%Anew/ChatBackup/kim/")},
                             false,
                             Expect::Moved},
                    // Paths compare exactly: another letter case is another folder.
                    MoveCase{"ToTheSameNameInOtherCase",
                             QStringLiteral("%Aold/"),
                             QStringLiteral("%AOLD/"),
                             {QStringLiteral("%AOLD/")},
                             false,
                             Expect::Moved},
                    MoveCase{"NoKindFolderToMove",
                             QStringLiteral("%Aold/"),
                             QStringLiteral("%Anew/"),
                             {},
                             true,
                             Expect::Recorded},
                    // Stored without its slash, chosen with it: the same folder.
                    MoveCase{"SameFolder",
                             QStringLiteral("%Aold"),
                             QStringLiteral("%Aold/"),
                             {},
                             false,
                             Expect::Nothing},
                    MoveCase{"CancelledWhileCopying",
                             QStringLiteral("%Aold/"),
                             QStringLiteral("%Anew/"),
                             {},
                             false,
                             Expect::Cancelled},
                    // A file where a kind folder is to go: nothing is copied.
                    MoveCase{"FileInPlaceOfAKindFolder",
                             QStringLiteral("%Aold/"),
                             QStringLiteral("%Anew/"),
                             {QStringLiteral("%Anew/ChatBackup")},
                             false,
                             Expect::Failed},
                    // A folder where a file is to go, met after other files were copied.
                    MoveCase{"FolderInPlaceOfAFile",
                             QStringLiteral("%Aold/"),
                             QStringLiteral("%Anew/"),
                             {QStringLiteral("%Anew/SendMessage/park/note2.sm/")},
                             false,
                             Expect::Failed},
                    MoveCase{"IntoAKindFolderOfTheArchive",
                             QStringLiteral("%Aold/"),
                             QStringLiteral("%Aold/SendMessage/inner/"),
                             {QStringLiteral("%Aold/SendMessage/inner/")},
                             false,
                             Expect::Failed},
                    // The archive inside a folder named as a kind: its parent would
                    // take the copy in the source's own place.
                    MoveCase{"AroundTheArchive",
                             QStringLiteral("%Aold/ReceiveFile/"),
                             QStringLiteral("%Aold/"),
                             {QStringLiteral("%Aold/ReceiveFile/ReceiveFile/x.rf")},
                             false,
                             Expect::Failed}),
    CaseName<MoveCase>);

// Apply of the real dialog: the dialog is disabled while the copy runs, and
// the progress window still takes the cancel; the dialog stays open.
TEST(MessagePageInTheDialog, ACancelledMoveStopsApplyAndTheDialogStaysOpen) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.settings.write(WithBase(
        {QStringLiteral("DEFAULT_MD_PATH=%Aold/"), QStringLiteral("NOT_USE_WHISPER_SOUND=False")},
        fixture.archive.base())));
    CConfiguretionDlg dialog(CConfiguretionDlg::kMessagePage);
    auto* page = dynamic_cast<Page*>(dialog.GetPage(2));
    ASSERT_NE(page, nullptr);
    page->SetFolderChooser([&](QWidget*, const QString&) -> std::optional<QString> {
        return fixture.archive.newRoot();
    });
    const QMap<QString, QByteArray> oldBefore =
        MessageArchiveFixture::Tree(fixture.archive.oldRoot());
    CopyCanceller canceller;
    ModalDriver<CConfiguretionDlg> driver([&](CConfiguretionDlg& shown) {
        QTest::mouseClick(&page->Button(Page::kIdBrowseArchiveFolder), Qt::LeftButton);
        EXPECT_TRUE(shown.ApplyButton().isEnabled());
        QTest::mouseClick(&shown.ApplyButton(), Qt::LeftButton);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(shown.isEnabled());
        shown.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.ran());
    EXPECT_TRUE(canceller.clicked);
    EXPECT_EQ(fixture.promptTexts(), QStringList{kCancelledText});
    EXPECT_EQ(fixture.settings.value("DEFAULT_MD_PATH"), fixture.archive.oldRoot());
    // The notification page after it was not saved.
    EXPECT_EQ(fixture.settings.value("POPUP_WND_SHOW_SECOND"), QStringLiteral("<absent>"));
    EXPECT_EQ(MessageArchiveFixture::Tree(fixture.archive.oldRoot()), oldBefore);
    EXPECT_TRUE(MessageArchiveFixture::Tree(fixture.archive.newRoot()).isEmpty());
}

TEST(MessagePageInTheDialog, OkMovesTheArchiveToANewFolder) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.settings.write(
        WithBase({QStringLiteral("DEFAULT_MD_PATH=%Aold/")}, fixture.archive.base())));
    const QMap<QString, QByteArray> oldBefore =
        MessageArchiveFixture::Tree(fixture.archive.oldRoot());
    CConfiguretionDlg dialog(CConfiguretionDlg::kMessagePage);
    auto* page = dynamic_cast<Page*>(dialog.GetPage(2));
    ASSERT_NE(page, nullptr);
    page->SetFolderChooser([&](QWidget*, const QString&) -> std::optional<QString> {
        return fixture.archive.base() + QStringLiteral("new");
    });
    ModalDriver<CConfiguretionDlg> driver([&](CConfiguretionDlg& shown) {
        QTest::mouseClick(&page->Button(Page::kIdBrowseArchiveFolder), Qt::LeftButton);
        QTest::mouseClick(shown.findChild<QPushButton*>(QString::number(CConfiguretionDlg::kIdOk),
                                                        Qt::FindDirectChildrenOnly),
                          Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(fixture.settings.value("DEFAULT_MD_PATH"), fixture.archive.newRoot());
    EXPECT_EQ(MessageArchiveFixture::Tree(fixture.archive.newRoot()),
              MessageArchiveFixture::KindPart(oldBefore));
    EXPECT_EQ(CMDFileDateExpireChecker::Instance().IsCheckRequested(), true);
}

// ---------------------------------------------------------------- picture

TEST(MessagePagePicture, DrawsEveryControlOfThePageApart) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(kAllStoredOpposite));
    const QImage picture = fixture.page->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("options-message.png"))));
    QList<QWidget*> controls;
    for (int id : kBoxes)
        controls.append(&fixture.box(id));
    controls += {&fixture.page->RetentionBox(),
                 &fixture.page->ArchiveFolderEdit(),
                 &fixture.page->ReceivedFilesFolderEdit(),
                 &fixture.page->FileLimitLabel(),
                 &fixture.page->DescriptionLabel(),
                 &fixture.page->Button(Page::kIdDefaultArchiveFolder),
                 &fixture.page->Button(Page::kIdBrowseArchiveFolder),
                 &fixture.page->Button(Page::kIdBrowseReceivedFilesFolder)};
    for (QWidget* control : controls) {
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_TRUE(fixture.page->rect().contains(control->geometry()))
            << control->objectName().toStdString();
    }
    for (QWidget* first : controls)
        for (QWidget* second : controls)
            if (first != second) {
                EXPECT_FALSE(first->geometry().intersects(second->geometry()))
                    << first->objectName().toStdString() << " "
                    << second->objectName().toStdString();
            }
}

}  // namespace
