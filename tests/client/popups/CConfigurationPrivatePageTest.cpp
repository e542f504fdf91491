// The personal options page under the offscreen platform: what it shows
// from a settings file and the user's options, logged out and in, when it
// counts as changed, the keys it writes, the answer's switches and font, the
// nickname's limit, the clipboard keys, the nickname as the local messenger
// server receives it, and the page in the options dialog.

#include <ostream>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CConfigurationNotifyAndSoundPage.h"
#include "client/popups/CConfigurationPrivatePage.h"
#include "client/popups/CConfiguretionDlg.h"
#include "client/popups/COptionPageItemListCtrl.h"
#include "controls/CGradientStatic.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "demo/HeadlessLink.h"
#include "platform/Cp949Codec.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/chat/helpers/ChatTyping.h"
#include "tests/client/popups/OptionsSettingsFile.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/support/PicturePath.h"

namespace {

using Page = CConfigurationPrivatePage;
using FontInfo = CUserConfigurationAgent::FontInfo;

constexpr int kTreeIds[] = {Page::kIdTreeBasic, Page::kIdTreeBasicNick, Page::kIdTreeNickBasic,
                            Page::kIdTreeNick};
// In the order of their codes 0 to 6.
constexpr int kChatIds[] = {Page::kIdChatName,          Page::kIdChatNameDept,
                            Page::kIdChatNameNick,      Page::kIdChatNameDeptNick,
                            Page::kIdChatNickName,      Page::kIdChatNickNameDept,
                            Page::kIdChatNick};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The user's own options as a test sets them.
struct AnswerOptions {
    bool busy = false;
    bool away = false;
    const char* text = "";
};

void SetAnswerOptions(const AnswerOptions& answer) {
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    options.Reset();
    options.SetFlagA(answer.busy);
    options.SetFlagB(answer.away);
    options.SetText(Utf8(answer.text));
    options.SetFontInfo(FontInfo{});
}

// A page on its own over a settings file; logged in means the login state
// and the own user with a nickname in the directory, but no link.
class PageFixture {
public:
    PageFixture() { platform::setPrompt(&prompts); }
    ~PageFixture() {
        page.reset();
        platform::setPrompt(nullptr);
        if (loggedIn) {
            CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
            CDBEmulator::Instance().Clear();
        }
        CUserConfigurationAgent::Instance().Reset();
    }

    void logIn(const QString& nickName) {
        loggedIn = true;
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.AddOrganization(QStringLiteral("leesy"), QStringLiteral("D110"), {},
                                  QStringLiteral("0"), Utf8("이서연#대리#인사팀"),
                                  QStringLiteral("2"), {}, nickName);
        CMyInfo_::SetUserId(QStringLiteral("leesy"));
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    }
    bool open(const QStringList& lines, const AnswerOptions& answer = {}) {
        if (!settings.isValid() || !settings.write(lines))
            return false;
        SetAnswerOptions(answer);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        page = std::make_unique<Page>();
        page->SetModifiedHandler([this] { ++notices; });
        page->OnInitialUpdate();
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }
    QAbstractButton& button(int id) const { return page->Button(id); }
    void click(int id) const {
        QTest::mouseClick(&button(id), Qt::LeftButton, {}, QPoint(5, 5));
    }
    void typeNickName(const QString& text) const {
        QLineEdit& edit = page->NickNameEdit();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        chatpeer::TypeText(&edit, text);
    }
    int checkedOf(const int (&ids)[4]) const { return checkedAmong(ids, 4); }
    int checkedOf(const int (&ids)[7]) const { return checkedAmong(ids, 7); }

    OptionsSettingsFile settings;
    platform::ScriptedPrompt prompts;
    std::unique_ptr<Page> page;
    bool loggedIn = false;
    int notices = 0;

private:
    int checkedAmong(const int* ids, int count) const {
        int checked = 0;
        for (int i = 0; i < count; ++i)
            if (button(ids[i]).isChecked())
                checked = checked ? -1 : ids[i];
        return checked;
    }
};

struct LoadCase {
    const char* label;
    QStringList lines;
    int tree;  // the radio button selected
    int chat;
    bool timeShown;
    bool modified;
};

void PrintTo(const LoadCase& value, std::ostream* out) {
    *out << value.label;
}

class PrivatePageLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(PrivatePageLoad, SelectsTheStoredMethodsAndComparesWithThem) {
    const LoadCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(c.lines));
    EXPECT_EQ(fixture.checkedOf(kTreeIds), c.tree);
    EXPECT_EQ(fixture.checkedOf(kChatIds), c.chat);
    EXPECT_EQ(fixture.button(Page::kIdTimeMethod).isChecked(), c.timeShown);
    EXPECT_EQ(fixture.page->IsModified(), c.modified);
    EXPECT_EQ(fixture.notices, 0);
    // Logged out, only the methods and the time can be changed.
    EXPECT_FALSE(fixture.page->NickNameEdit().isEnabled());
    EXPECT_TRUE(fixture.page->NickNameEdit().text().isEmpty());
    for (int id : {Page::kIdBusySwitch, Page::kIdAwaySwitch, Page::kIdFont})
        EXPECT_FALSE(fixture.button(id).isEnabled()) << id;
    EXPECT_FALSE(fixture.page->AbsenceEditor().isEnabled());
    for (int id : kTreeIds)
        EXPECT_TRUE(fixture.button(id).isEnabled()) << id;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PrivatePageLoad,
    testing::Values(
        LoadCase{"EmptyFile", {}, Page::kIdTreeBasic, Page::kIdChatNameDept, false, false},
        LoadCase{"EveryKeyStored",
                 {QStringLiteral("USER_PRESENTATION_METHOD=2"),
                  QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD=5"),
                  QStringLiteral("TIME_METHOD=1")},
                 Page::kIdTreeNickBasic, Page::kIdChatNickNameDept, true, false},
        LoadCase{"FirstCodes",
                 {QStringLiteral("USER_PRESENTATION_METHOD=0"),
                  QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD=0"),
                  QStringLiteral("TIME_METHOD=0")},
                 Page::kIdTreeBasic, Page::kIdChatName, false, false},
        LoadCase{"LastCodes",
                 {QStringLiteral("USER_PRESENTATION_METHOD=3"),
                  QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD=6")},
                 Page::kIdTreeNick, Page::kIdChatNick, false, false},
        // Codes outside the tables select the defaults and count as no
        // difference; only 1 shows the time.
        LoadCase{"CodesOutsideTheTables",
                 {QStringLiteral("USER_PRESENTATION_METHOD=7"),
                  QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD=9"),
                  QStringLiteral("TIME_METHOD=2")},
                 Page::kIdTreeBasic, Page::kIdChatNameDept, false, false},
        LoadCase{"NegativeCodes",
                 {QStringLiteral("USER_PRESENTATION_METHOD=-1"),
                  QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD=-3")},
                 Page::kIdTreeBasic, Page::kIdChatNameDept, false, false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

struct LoggedInCase {
    const char* label;
    AnswerOptions answer;
    bool answering;  // the editor and the font button enabled
};

void PrintTo(const LoggedInCase& value, std::ostream* out) {
    *out << value.label;
}

class PrivatePageLoggedIn : public testing::TestWithParam<LoggedInCase> {};

TEST_P(PrivatePageLoggedIn, ShowsTheNicknameAndTheAnswerOfTheUser) {
    const LoggedInCase& c = GetParam();
    PageFixture fixture;
    fixture.logIn(Utf8("늘 웃자"));
    ASSERT_TRUE(fixture.open({}, c.answer));
    EXPECT_TRUE(fixture.page->NickNameEdit().isEnabled());
    EXPECT_EQ(fixture.page->NickNameEdit().text(), Utf8("늘 웃자"));
    EXPECT_TRUE(fixture.button(Page::kIdBusySwitch).isEnabled());
    EXPECT_TRUE(fixture.button(Page::kIdAwaySwitch).isEnabled());
    EXPECT_EQ(fixture.button(Page::kIdBusySwitch).isChecked(), c.answer.busy);
    EXPECT_EQ(fixture.button(Page::kIdAwaySwitch).isChecked(), c.answer.away);
    EXPECT_EQ(fixture.page->AbsenceEditor().toPlainText(), Utf8(c.answer.text));
    EXPECT_EQ(fixture.page->AbsenceEditor().isEnabled(), c.answering);
    EXPECT_EQ(fixture.button(Page::kIdFont).isEnabled(), c.answering);
    EXPECT_FALSE(fixture.page->IsModified());
    EXPECT_EQ(fixture.notices, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PrivatePageLoggedIn,
    testing::Values(LoggedInCase{"Neither", {false, false, "회의 중입니다"}, false},
                    LoggedInCase{"Busy", {true, false, "회의 중입니다"}, true},
                    LoggedInCase{"Away", {false, true, ""}, true},
                    LoggedInCase{"Both", {true, true, "잠시 자리를 비웠습니다\n곧 돌아옵니다"}, true}),
    [](const testing::TestParamInfo<LoggedInCase>& info) { return std::string(info.param.label); });

struct ChangeCase {
    const char* label;
    int clicked;           // a button, or 0 for typing
    const char* nickName;  // typed into the nickname edit, or null
    const char* answer;    // typed at the end of the answer, or null
    bool modified;
};

void PrintTo(const ChangeCase& value, std::ostream* out) {
    *out << value.label;
}

class PrivatePageChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(PrivatePageChange, CountsAsModifiedOnlyWhenAControlDiffers) {
    const ChangeCase& c = GetParam();
    PageFixture fixture;
    fixture.logIn(Utf8("늘 웃자"));
    ASSERT_TRUE(fixture.open({QStringLiteral("USER_PRESENTATION_METHOD=1"),
                              QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD=3"),
                              QStringLiteral("TIME_METHOD=0")},
                             {false, true, "자리 비움"}));
    ASSERT_FALSE(fixture.page->IsModified());
    if (c.clicked)
        fixture.click(c.clicked);
    if (c.nickName)
        fixture.typeNickName(Utf8(c.nickName));
    if (c.answer) {
        fixture.page->AbsenceEditor().moveCursor(QTextCursor::End);
        chatpeer::TypeText(&fixture.page->AbsenceEditor(), Utf8(c.answer));
    }
    EXPECT_GE(fixture.notices, 1);
    EXPECT_EQ(fixture.page->IsModified(), c.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PrivatePageChange,
    testing::Values(
        ChangeCase{"TreeBasic", Page::kIdTreeBasic, nullptr, nullptr, true},
        ChangeCase{"TreeNick", Page::kIdTreeNick, nullptr, nullptr, true},
        ChangeCase{"TreeSameAgain", Page::kIdTreeBasicNick, nullptr, nullptr, false},
        ChangeCase{"ChatName", Page::kIdChatName, nullptr, nullptr, true},
        ChangeCase{"ChatNick", Page::kIdChatNick, nullptr, nullptr, true},
        ChangeCase{"ChatNickNameDept", Page::kIdChatNickNameDept, nullptr, nullptr, true},
        ChangeCase{"ChatSameAgain", Page::kIdChatNameDeptNick, nullptr, nullptr, false},
        // Ticking the time when it is stored as 0.
        ChangeCase{"TimeMethod", Page::kIdTimeMethod, nullptr, nullptr, true},
        ChangeCase{"BusySwitch", Page::kIdBusySwitch, nullptr, nullptr, true},
        ChangeCase{"AwaySwitch", Page::kIdAwaySwitch, nullptr, nullptr, true},
        ChangeCase{"OtherNickName", 0, "웃자", nullptr, true},
        // The comparison is exact: a blank more is a difference.
        ChangeCase{"NickNameWithABlank", 0, "늘 웃자 ", nullptr, true},
        ChangeCase{"SameNickNameTypedAgain", 0, "늘 웃자", nullptr, false},
        ChangeCase{"LongerAnswer", 0, nullptr, "!", true}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.label); });

struct SaveCase {
    const char* label;
    QList<int> clicked;
    const char* tree;
    const char* chat;
    const char* time;
};

void PrintTo(const SaveCase& value, std::ostream* out) {
    *out << value.label;
}

class PrivatePageSave : public testing::TestWithParam<SaveCase> {};

TEST_P(PrivatePageSave, WritesTheCodeOfEachSelectedButton) {
    const SaveCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("USER_PRESENTATION_METHOD=9"),
                              QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD=9"),
                              QStringLiteral("TIME_METHOD=7")}));
    for (int id : c.clicked)
        fixture.click(id);
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(fixture.settings.value("USER_PRESENTATION_METHOD"), Utf8(c.tree));
    EXPECT_EQ(fixture.settings.value("WHISPER_INVITE_USER_PRESENTATION_METHOD"), Utf8(c.chat));
    EXPECT_EQ(fixture.settings.value("TIME_METHOD"), Utf8(c.time));
    EXPECT_TRUE(fixture.prompts.requests().isEmpty());
    EXPECT_FALSE(fixture.page->IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PrivatePageSave,
    testing::Values(
        // Stored codes outside the tables are replaced by the defaults.
        SaveCase{"NothingClicked", {}, "0", "1", "0"},
        SaveCase{"TreeBasicNick", {Page::kIdTreeBasicNick}, "1", "1", "0"},
        SaveCase{"TreeNickBasic", {Page::kIdTreeNickBasic}, "2", "1", "0"},
        SaveCase{"TreeNick", {Page::kIdTreeNick}, "3", "1", "0"},
        SaveCase{"TreeBackToBasic", {Page::kIdTreeNick, Page::kIdTreeBasic}, "0", "1", "0"},
        SaveCase{"ChatName", {Page::kIdChatName}, "0", "0", "0"},
        SaveCase{"ChatNameNick", {Page::kIdChatNameNick}, "0", "2", "0"},
        SaveCase{"ChatNameDeptNick", {Page::kIdChatNameDeptNick}, "0", "3", "0"},
        SaveCase{"ChatNickName", {Page::kIdChatNickName}, "0", "4", "0"},
        SaveCase{"ChatNickNameDept", {Page::kIdChatNickNameDept}, "0", "5", "0"},
        SaveCase{"ChatNick", {Page::kIdChatNick}, "0", "6", "0"},
        SaveCase{"ChatBackToNameDept", {Page::kIdChatNick, Page::kIdChatNameDept}, "0", "1", "0"},
        SaveCase{"TimeShown", {Page::kIdTimeMethod}, "0", "1", "1"},
        SaveCase{"AllThree",
                 {Page::kIdTreeNick, Page::kIdChatNameDeptNick, Page::kIdTimeMethod},
                 "3", "3", "1"}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.label); });

TEST(PrivatePageSaveLoggedOut, WritesTheThreeKeysInTheirOrderAndNothingElse) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({}));
    CUserConfigurationAgent::Instance().SetText(Utf8("그대로"));
    fixture.click(Page::kIdChatNickName);
    fixture.click(Page::kIdTreeNickBasic);
    fixture.click(Page::kIdTimeMethod);
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(QString::fromLatin1(fixture.settings.text()).remove(u'\r'),
              QStringLiteral("[MessengerAppInfo]\n"
                             "WHISPER_INVITE_USER_PRESENTATION_METHOD=4\n"
                             "TIME_METHOD=1\n"
                             "USER_PRESENTATION_METHOD=2\n"));
    // The user's options are left alone while logged out.
    EXPECT_EQ(CUserConfigurationAgent::Instance().GetText(), Utf8("그대로"));
}

TEST(PrivatePageSaveLoggedIn, HandsTheMethodsToTheApplicationAndTheAnswerToTheUsersOptions) {
    PageFixture fixture;
    fixture.logIn(Utf8("늘 웃자"));
    ASSERT_TRUE(fixture.open({}, {true, false, "회의 중"}));
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    app.SetUserPresentationMethod(0, false);
    app.SetWhisperInviteUserPresentationMethod(1, false);
    app.SetTimeMethod(0, false);
    fixture.click(Page::kIdTreeNick);
    fixture.click(Page::kIdChatNameNick);
    fixture.click(Page::kIdTimeMethod);
    fixture.click(Page::kIdBusySwitch);
    fixture.click(Page::kIdAwaySwitch);
    fixture.page->AbsenceEditor().moveCursor(QTextCursor::End);
    chatpeer::TypeText(&fixture.page->AbsenceEditor(), Utf8("입니다"));
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(app.GetUserPresentationMethod(), 3);
    EXPECT_EQ(app.GetWhisperInviteUserPresentationMethod(), 2);
    EXPECT_EQ(app.GetTimeMethod(), 1);
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    EXPECT_FALSE(options.GetFlagA());
    EXPECT_TRUE(options.GetFlagB());
    EXPECT_EQ(options.GetText(), Utf8("회의 중입니다"));
    EXPECT_FALSE(fixture.page->IsModified());
}

TEST(PrivatePageAnswer, ClearingBothSwitchesDisablesTheEditorAndKeepsItsText) {
    PageFixture fixture;
    fixture.logIn(QString());
    ASSERT_TRUE(fixture.open({}, {true, true, "외근 중"}));
    fixture.click(Page::kIdBusySwitch);
    EXPECT_TRUE(fixture.page->AbsenceEditor().isEnabled());
    EXPECT_TRUE(fixture.button(Page::kIdFont).isEnabled());
    fixture.click(Page::kIdAwaySwitch);
    EXPECT_FALSE(fixture.page->AbsenceEditor().isEnabled());
    EXPECT_FALSE(fixture.button(Page::kIdFont).isEnabled());
    EXPECT_EQ(fixture.page->AbsenceEditor().toPlainText(), Utf8("외근 중"));
    fixture.click(Page::kIdAwaySwitch);
    EXPECT_TRUE(fixture.page->AbsenceEditor().isEnabled());
    EXPECT_TRUE(fixture.button(Page::kIdFont).isEnabled());
}

TEST(PrivatePageAnswer, TakesAtMostFourHundredCharacters) {
    PageFixture fixture;
    fixture.logIn(QString());
    ASSERT_TRUE(fixture.open({}, {false, true, ""}));
    CRichEditCtrlEx& editor = fixture.page->AbsenceEditor();
    chatpeer::TypeText(&editor, QString(398, u'가'));
    QTest::keyClicks(&editor, QStringLiteral("xyz"));
    EXPECT_EQ(editor.toPlainText(), QString(398, u'가') + QStringLiteral("xy"));
}

struct FontCase {
    const char* label;
    int weight;
    qreal points;
    bool italic;
    bool underline;
    bool strikeOut;
    QColor colour;
    int storedSize;
    int storedBold;
};

void PrintTo(const FontCase& value, std::ostream* out) {
    *out << value.label;
}

class PrivatePageFont : public testing::TestWithParam<FontCase> {};

TEST_P(PrivatePageFont, StoresTheChosenFontAndShowsItInTheEditor) {
    const FontCase& c = GetParam();
    PageFixture fixture;
    fixture.logIn(QString());
    ASSERT_TRUE(fixture.open({}, {true, false, "회의 중"}));
    FontInfo start;
    start.charset = 129;
    CUserConfigurationAgent::Instance().SetFontInfo(start);
    int maxPoints = 0;
    QColor offered;
    fixture.page->SetFontChooser([&](QWidget*, const QFont&, const QColor& colour, int limit) {
        maxPoints = limit;
        offered = colour;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(c.points);
        font.setWeight(static_cast<QFont::Weight>(c.weight));
        font.setItalic(c.italic);
        font.setUnderline(c.underline);
        font.setStrikeOut(c.strikeOut);
        return std::optional<FontChoice>(FontChoice{font, c.colour});
    });
    const int noticesBefore = fixture.notices;
    fixture.click(Page::kIdFont);
    EXPECT_EQ(maxPoints, 16);
    EXPECT_EQ(offered, QColor(0, 0, 0));
    const FontInfo stored = CUserConfigurationAgent::Instance().GetFontInfo();
    EXPECT_EQ(stored.face, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(stored.size, c.storedSize);
    EXPECT_EQ(stored.bold, c.storedBold);
    EXPECT_EQ(stored.italic, c.italic ? 1 : 0);
    EXPECT_EQ(stored.underline, c.underline ? 1 : 0);
    EXPECT_EQ(stored.strikeOut, c.strikeOut ? 1 : 0);
    EXPECT_EQ(stored.colour, static_cast<int>(c.colour.red() | c.colour.green() << 8 |
                                              c.colour.blue() << 16));
    EXPECT_EQ(stored.charset, 129);
    EXPECT_EQ(fixture.page->AbsenceEditor().GetTextColor(), static_cast<quint32>(stored.colour));
    EXPECT_EQ(fixture.page->AbsenceEditor().GetLogFont().lfWeight, c.storedBold ? 700 : 400);
    EXPECT_GT(fixture.notices, noticesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PrivatePageFont,
    testing::Values(
        FontCase{"Plain", 400, 10, false, false, false, QColor(0, 0, 0), 100, 0},
        FontCase{"Bold", 700, 12, false, false, false, QColor(200, 10, 30), 120, 1},
        // Only the weight 700 is bold.
        FontCase{"DemiBoldIsNotBold", 600, 9, false, false, false, QColor(0, 0, 0), 90, 0},
        FontCase{"BlackIsNotBold", 900, 9, false, false, false, QColor(0, 0, 0), 90, 0},
        FontCase{"EffectsAndColour", 400, 11, true, true, true, QColor(1, 2, 3), 110, 0},
        FontCase{"AboveTheLimit", 400, 20, false, false, false, QColor(0, 0, 0), 160, 0}),
    [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.label); });

TEST(PrivatePageFontCancel, ChangesNothing) {
    PageFixture fixture;
    fixture.logIn(QString());
    ASSERT_TRUE(fixture.open({}, {true, false, "회의 중"}));
    FontInfo start;
    start.face = QStringLiteral("DejaVu Serif");
    start.size = 130;
    CUserConfigurationAgent::Instance().SetFontInfo(start);
    bool asked = false;
    fixture.page->SetFontChooser([&](QWidget*, const QFont&, const QColor&, int) {
        asked = true;
        return std::optional<FontChoice>();
    });
    const SkinLogFont shown = fixture.page->AbsenceEditor().GetLogFont();
    const int noticesBefore = fixture.notices;
    fixture.click(Page::kIdFont);
    EXPECT_TRUE(asked);
    EXPECT_EQ(CUserConfigurationAgent::Instance().GetFontInfo(), start);
    EXPECT_EQ(fixture.page->AbsenceEditor().GetLogFont(), shown);
    EXPECT_EQ(fixture.notices, noticesBefore);
}

TEST(PrivatePageNickName, TypingStopsAtOneHundredTwentyCharacters) {
    PageFixture fixture;
    fixture.logIn(QString());
    ASSERT_TRUE(fixture.open({}));
    fixture.typeNickName(QString(125, u'별'));
    EXPECT_EQ(fixture.page->NickNameEdit().text(), QString(120, u'별'));
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_TRUE(fixture.prompts.requests().isEmpty());
}

// A nickname the directory holds may be longer than the edit takes: Save
// names the limit, keeps the focus on the nickname and writes nothing.
TEST(PrivatePageNickName, ALongerNicknameStopsTheSave) {
    PageFixture fixture;
    fixture.logIn(QString(121, u'별'));
    ASSERT_TRUE(fixture.open({QStringLiteral("TIME_METHOD=0")}));
    fixture.click(Page::kIdTimeMethod);
    fixture.page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.page.get()));
    fixture.button(Page::kIdTimeMethod).setFocus();
    EXPECT_FALSE(fixture.page->Save());
    const QList<platform::PromptRequest> asked = fixture.prompts.requests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Tessaly"));
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("120")));
    EXPECT_EQ(fixture.settings.value("TIME_METHOD"), QStringLiteral("0"));
    EXPECT_EQ(QApplication::focusWidget(), &fixture.page->NickNameEdit());
    // It can be shortened by one character, and then it is saved.
    fixture.page->NickNameEdit().setFocus();
    fixture.page->NickNameEdit().end(false);
    QTest::keyClick(&fixture.page->NickNameEdit(), Qt::Key_Backspace);
    EXPECT_EQ(fixture.page->NickNameEdit().text().size(), 120);
    EXPECT_TRUE(fixture.page->Save());
    EXPECT_EQ(fixture.settings.value("TIME_METHOD"), QStringLiteral("1"));
}

struct ClipboardCase {
    const char* label;
    bool nickName;  // the nickname edit, else the answer's editor
};

void PrintTo(const ClipboardCase& value, std::ostream* out) {
    *out << value.label;
}

class PrivatePageClipboard : public testing::TestWithParam<ClipboardCase> {};

TEST_P(PrivatePageClipboard, CtrlACopiesCutsAndPastesInTheEdit) {
    const ClipboardCase& c = GetParam();
    PageFixture fixture;
    fixture.logIn(Utf8("늘 웃자"));
    ASSERT_TRUE(fixture.open({}, {true, false, "회의 중"}));
    QWidget* target = c.nickName ? static_cast<QWidget*>(&fixture.page->NickNameEdit())
                                 : static_cast<QWidget*>(&fixture.page->AbsenceEditor());
    const auto text = [&] {
        return c.nickName ? fixture.page->NickNameEdit().text()
                          : fixture.page->AbsenceEditor().toPlainText();
    };
    const QString original = text();
    target->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), original);
    QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(text().isEmpty());
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), original + original);
    EXPECT_TRUE(fixture.page->IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PrivatePageClipboard,
    testing::Values(ClipboardCase{"NickName", true}, ClipboardCase{"Answer", false}),
    [](const testing::TestParamInfo<ClipboardCase>& info) {
        return std::string(info.param.label);
    });

TEST(PrivatePagePicture, DrawsEveryControlInsideThePage) {
    PageFixture fixture;
    fixture.logIn(Utf8("늘 웃자"));
    ASSERT_TRUE(fixture.open({QStringLiteral("USER_PRESENTATION_METHOD=1"),
                              QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD=3"),
                              QStringLiteral("TIME_METHOD=1")},
                             {true, true, "잠시 자리를 비웠습니다."}));
    const QImage picture = fixture.page->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                               QStringLiteral("options-personal.png"))));
    QList<QWidget*> controls;
    for (int id : kTreeIds)
        controls.append(&fixture.button(id));
    for (int id : kChatIds)
        controls.append(&fixture.button(id));
    for (int id : {Page::kIdTimeMethod, Page::kIdBusySwitch, Page::kIdAwaySwitch, Page::kIdFont})
        controls.append(&fixture.button(id));
    controls.append(&fixture.page->NickNameEdit());
    controls.append(&fixture.page->AbsenceEditor());
    for (QWidget* control : controls) {
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_FALSE(control->geometry().isEmpty()) << control->objectName().toStdString();
        EXPECT_TRUE(fixture.page->rect().contains(control->geometry()))
            << control->objectName().toStdString();
        for (QWidget* other : controls)
            if (other != control) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << control->objectName().toStdString() << " "
                    << other->objectName().toStdString();
            }
    }
    // The editor takes the place of the hidden marker.
    const auto* marker =
        fixture.page->findChild<QWidget*>(QString::number(Page::kIdAbsenceArea));
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(fixture.page->AbsenceEditor().geometry(), marker->geometry());
    EXPECT_EQ(fixture.page->AbsenceEditor().GetControlId(), Page::kIdAbsenceEditor);
}

// The options dialog with its built-in pages: the personal page shown first
// when asked, and a nickname it refuses stopping the Apply before the pages
// after it.
TEST(PrivatePageInTheDialog, ShowsFirstWhenAskedAndStopsTheApplyWhenItRefuses) {
    PageFixture fixture;
    fixture.logIn(QString(121, u'별'));
    ASSERT_TRUE(fixture.settings.write({}));
    SetAnswerOptions({});
    CConfiguretionDlg dialog(CConfiguretionDlg::kPersonalPage);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* page = dynamic_cast<Page*>(dialog.GetVisiblePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.TitleStrip().GetWindowText(), Utf8("개인"));
    EXPECT_EQ(dialog.PageList().currentRow(), 1);
    EXPECT_FALSE(dialog.ApplyButton().isEnabled());
    QTest::mouseClick(&page->Button(Page::kIdTimeMethod), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog.ApplyButton().isEnabled());

    EXPECT_FALSE(dialog.Apply());
    EXPECT_EQ(fixture.prompts.requests().size(), 1);
    EXPECT_EQ(fixture.settings.value("TIME_METHOD"), QStringLiteral("<absent>"));
    // The notification page comes after it and wrote nothing.
    EXPECT_EQ(fixture.settings.value("POPUP_WND_SHOW_SECOND"), QStringLiteral("<absent>"));
    EXPECT_TRUE(dialog.ApplyButton().isEnabled());
}

// Logged in to the local messenger server: the nickname goes out trimmed
// as "NickName", own id and nickname, when it differs from the loaded one.
class PrivatePageServerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(settings.isValid());
        ASSERT_TRUE(settings.write({}));
        QString error;
        auto organisation = messengerserver::OrganisationFile::read(SAMPLE_ORGANISATION, &error);
        ASSERT_TRUE(organisation) << error.toStdString();
        server = std::make_unique<messengerserver::MessengerServer>(std::move(*organisation));
        ASSERT_TRUE(server->listen(0));
        CDBEmulator::Instance().Clear();
        link = std::make_unique<HeadlessLink>(QStringLiteral("127.0.0.1"), server->port(),
                                              QStringLiteral("leesy"), QStringLiteral("1234"));
        bool ended = false;
        bool loggedIn = false;
        link->windows().onLoginEnded = [&](bool ok) {
            ended = true;
            loggedIn = ok;
        };
        ASSERT_TRUE(link->start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
        link->windows().onLoginEnded = nullptr;
        ASSERT_TRUE(loggedIn);
        link->markLoggedIn();
        session = server->sessionOfUser(QStringLiteral("leesy"));
        ASSERT_GE(session, 0);
        SetAnswerOptions({});
    }
    void TearDown() override {
        page.reset();
        if (link)
            link->stop();
        link.reset();
        server.reset();
        CDBEmulator::Instance().Clear();
        CUserConfigurationAgent::Instance().Reset();
    }

    // The packets "NickName" the session sent up to now: every packet sent
    // before the marker has arrived once the marker has.
    QByteArrayList nickNamesSent() {
        const int icons = server->packetsReceived(session, {"Icon"}).size();
        EXPECT_TRUE(CClientSocketIOAgent::Instance().SendIcon(1));
        EXPECT_TRUE(server->waitForPacket(session, "Icon", 20000, icons + 1));
        return server->packetsReceived(session, {"NickName"});
    }

    OptionsSettingsFile settings;
    std::unique_ptr<messengerserver::MessengerServer> server;
    std::unique_ptr<HeadlessLink> link;
    std::unique_ptr<Page> page;
    int session = -1;
};

struct NickNameCase {
    const char* label;
    const char* typed;
    QByteArrayList sent;  // in code page 949
};

void PrintTo(const NickNameCase& value, std::ostream* out) {
    *out << value.label;
}

QByteArray Cp949NickName(const char* nickName) {
    return QByteArray("NickName\tleesy\t") + platform::Cp949Codec::encode(Utf8(nickName)) + '\f';
}

class PrivatePageNickNameOnTheWire : public PrivatePageServerTest,
                                     public testing::WithParamInterface<NickNameCase> {};

TEST_P(PrivatePageNickNameOnTheWire, SendsTheTrimmedNicknameWhenItDiffers) {
    const NickNameCase& c = GetParam();
    page = std::make_unique<Page>();
    page->OnInitialUpdate();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_EQ(page->NickNameEdit().text(), Utf8("늘 웃자"));
    ASSERT_TRUE(page->NickNameEdit().isEnabled());
    page->NickNameEdit().selectAll();
    QTest::keyClick(&page->NickNameEdit(), Qt::Key_Delete);
    chatpeer::TypeText(&page->NickNameEdit(), Utf8(c.typed));
    ASSERT_TRUE(page->Save());
    EXPECT_EQ(nickNamesSent(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, PrivatePageNickNameOnTheWire,
    testing::Values(
        NickNameCase{"Other", "새 별명", {Cp949NickName("새 별명")}},
        NickNameCase{"BlanksAtBothEnds", "  새 별명  ", {Cp949NickName("새 별명")}},
        NickNameCase{"SameAfterTrimming", " 늘 웃자 ", {}},
        NickNameCase{"Same", "늘 웃자", {}},
        // An empty nickname goes out like any other.
        NickNameCase{"Empty", "", {Cp949NickName("")}}),
    [](const testing::TestParamInfo<NickNameCase>& info) { return std::string(info.param.label); });

// The nickname as loaded stays: a second Apply sends it again.
TEST_F(PrivatePageServerTest, ASecondSaveSendsTheChangedNicknameAgain) {
    page = std::make_unique<Page>();
    page->OnInitialUpdate();
    page->NickNameEdit().setText(Utf8("별명"));
    ASSERT_TRUE(page->Save());
    ASSERT_TRUE(page->Save());
    EXPECT_EQ(nickNamesSent(), (QByteArrayList{Cp949NickName("별명"), Cp949NickName("별명")}));
}

}  // namespace
