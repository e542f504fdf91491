// The favourite entry dialog under the offscreen platform: the checks of
// OK in their order, with the message and the edit that gets the focus, and
// the dialog opened modally in both modes.

#include <ostream>

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/popups/CFavoriteAddDlg.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/popups/FavoriteFolder.h"
#include "tests/client/popups/ModalDriver.h"

namespace {

constexpr int kGuardMs = 20000;
constexpr int kGuardResult = 99;

enum class Field { None, Title, Url };

struct EntryCase {
    const char* label;
    bool addMode;
    QString title;
    QString url;
    // The message shown; empty when the entry is accepted.
    QString message;
    Field focused;
};

void PrintTo(const EntryCase& value, std::ostream* out) {
    *out << value.label;
}

QString repeated(const QString& piece, int times) {
    return piece.repeated(times);
}

class PromptScope {
public:
    PromptScope() { platform::setPrompt(&prompt); }
    ~PromptScope() { platform::setPrompt(nullptr); }
    platform::ScriptedPrompt prompt;
};

class FavoriteEntryChecks : public testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(agent.Add(QStringLiteral("News"), QStringLiteral("http://news.example/")));
        ASSERT_TRUE(agent.Add(QStringLiteral("Mail"), QStringLiteral("http://mail.example/")));
    }

    FavoriteFolder folder;
    PromptScope prompts;
    CFavoriteAgent agent;
};

TEST_P(FavoriteEntryChecks, StopAtTheFirstFailure) {
    const EntryCase& c = GetParam();
    CFavoriteAddDlg dialog;
    dialog.SetFavoriteAgent(&agent);
    if (c.addMode)
        dialog.SetAddMode();
    else
        dialog.SetModifyMode({QStringLiteral("News"), QStringLiteral("http://news.example/")});
    dialog.show();
    dialog.activateWindow();
    dialog.TitleEdit().setText(c.title);
    dialog.UrlEdit().setText(c.url);

    dialog.accept();

    const QList<platform::PromptRequest> asked = prompts.prompt.requests();
    if (c.message.isEmpty()) {
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.GetTitle(), c.title);
        EXPECT_EQ(dialog.GetUrl(), c.url);
        return;
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().text, c.message);
    EXPECT_EQ(asked.front().icon, platform::PromptIcon::Error);
    EXPECT_EQ(asked.front().caption, CQuarrowMessengerApp::Instance().GetAppName());
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_TRUE(dialog.GetTitle().isEmpty());
    QLineEdit* expected = c.focused == Field::Title ? &dialog.TitleEdit() : &dialog.UrlEdit();
    EXPECT_EQ(dialog.focusWidget(), expected);
}

const QString kTitleEmpty = QStringLiteral("즐겨찾기 제목을 입력하세요.");
const QString kUrlEmpty = QStringLiteral("즐겨찾기 주소를 입력하세요.");
const QString kTitleLong = QStringLiteral("즐겨찾기 제목은 500자를 넘을 수 없습니다.");
const QString kUrlLong = QStringLiteral("즐겨찾기 주소는 1000자를 넘을 수 없습니다.");
const QString kTitleTaken = QStringLiteral("이미 등록된 즐겨찾기 제목입니다.");
const QString kUrlTaken = QStringLiteral("이미 등록된 즐겨찾기 주소입니다.");
const QString kNewUrl = QStringLiteral("http://new.example/");

INSTANTIATE_TEST_SUITE_P(
    Entries, FavoriteEntryChecks,
    testing::Values(
        EntryCase{"BothEmptyAsksForTheTitle", true, {}, {}, kTitleEmpty, Field::Title},
        EntryCase{"EmptyAddress", true, QStringLiteral("t"), {}, kUrlEmpty, Field::Url},
        // 250 double-byte characters are 500 bytes of code page 949.
        EntryCase{
            "Title500Bytes", true, repeated(QStringLiteral("가"), 250), kNewUrl, {}, Field::None},
        EntryCase{"Title501Bytes", true, repeated(QStringLiteral("가"), 250) + u'a', kNewUrl,
                  kTitleLong, Field::Title},
        EntryCase{"Address1000Bytes",
                  true,
                  QStringLiteral("t"),
                  QStringLiteral("http://a/") + repeated(QStringLiteral("x"), 991),
                  {},
                  Field::None},
        EntryCase{"Address1001Bytes", true, QStringLiteral("t"),
                  QStringLiteral("http://a/") + repeated(QStringLiteral("x"), 992), kUrlLong,
                  Field::Url},
        EntryCase{"LongTitleBeforeLongAddress", true, repeated(QStringLiteral("a"), 501),
                  repeated(QStringLiteral("x"), 1001), kTitleLong, Field::Title},
        EntryCase{"AddTakenTitle", true, QStringLiteral("News"), kNewUrl, kTitleTaken,
                  Field::Title},
        EntryCase{"AddTakenAddress", true, QStringLiteral("Other"),
                  QStringLiteral("http://mail.example/"), kUrlTaken, Field::Url},
        EntryCase{
            "AddTitleDifferingInCase", true, QStringLiteral("news"), kNewUrl, {}, Field::None},
        EntryCase{"ModifyUnchanged",
                  false,
                  QStringLiteral("News"),
                  QStringLiteral("http://news.example/"),
                  {},
                  Field::None},
        EntryCase{"ModifyToAnothersTitle", false, QStringLiteral("Mail"), kNewUrl, kTitleTaken,
                  Field::Title},
        EntryCase{"ModifyToAnothersAddress", false, QStringLiteral("News 2"),
                  QStringLiteral("http://mail.example/"), kUrlTaken, Field::Url}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.label; });

class FavoriteEntryDialog : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // exec() with a guard that ends a dialog left open.
    static int execGuarded(CFavoriteAddDlg& dialog) {
        QTimer::singleShot(kGuardMs, &dialog, [&dialog] { dialog.done(kGuardResult); });
        return dialog.exec();
    }

    FavoriteFolder folder;
    PromptScope prompts;
};

TEST_F(FavoriteEntryDialog, WithoutAnAgentItRefusesToOpen) {
    const struct {
        bool addMode;
        QString text;
    } cases[] = {
        {true, QStringLiteral(
                   "시스템 오류로 인하여 즐겨찾기 추가 대화상자를 화면에 표시할 수 없습니다.")},
        {false, QStringLiteral(
                    "시스템 오류로 인하여 즐겨찾기 수정 대화상자를 화면에 표시할 수 없습니다.")},
    };
    for (const auto& c : cases) {
        CFavoriteAddDlg dialog;
        if (!c.addMode)
            dialog.SetModifyMode({QStringLiteral("a"), QStringLiteral("http://a/")});
        EXPECT_EQ(execGuarded(dialog), QDialog::Rejected);
        ASSERT_FALSE(prompts.prompt.requests().isEmpty());
        EXPECT_EQ(prompts.prompt.requests().back().text, c.text);
        EXPECT_EQ(prompts.prompt.requests().back().icon, platform::PromptIcon::Error);
    }
}

TEST_F(FavoriteEntryDialog, AddModeTakesTheTypedEntry) {
    CFavoriteAgent agent;
    CFavoriteAddDlg dialog;
    dialog.SetAddMode();
    dialog.SetFavoriteAgent(&agent);
    QString caption;
    bool titleFocused = false;
    ModalDriver<CFavoriteAddDlg> driver([&](CFavoriteAddDlg& shown) {
        caption = shown.windowTitle();
        titleFocused = shown.focusWidget() == &shown.TitleEdit();
        shown.TitleEdit().setText(QStringLiteral("포털"));
        shown.UrlEdit().setText(QStringLiteral("https://portal.example/"));
        shown.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });

    EXPECT_EQ(execGuarded(dialog), QDialog::Accepted);
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(caption, QStringLiteral("즐겨찾기 추가"));
    EXPECT_TRUE(titleFocused);
    EXPECT_EQ(dialog.GetTitle(), QStringLiteral("포털"));
    EXPECT_EQ(dialog.GetUrl(), QStringLiteral("https://portal.example/"));
    EXPECT_TRUE(prompts.prompt.requests().isEmpty());
}

TEST_F(FavoriteEntryDialog, ModifyModeShowsTheOldItemAndCancelLeavesNothing) {
    CFavoriteAgent agent;
    CFavoriteAddDlg dialog;
    dialog.SetFavoriteAgent(&agent);
    dialog.SetModifyMode({QStringLiteral("뉴스"), QStringLiteral("http://news.example/")});
    QString caption;
    QString title;
    QString url;
    ModalDriver<CFavoriteAddDlg> driver([&](CFavoriteAddDlg& shown) {
        caption = shown.windowTitle();
        title = shown.TitleEdit().text();
        url = shown.UrlEdit().text();
        shown.findChild<QPushButton*>(QStringLiteral("2"))->click();
    });

    EXPECT_EQ(execGuarded(dialog), QDialog::Rejected);
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(caption, QStringLiteral("줄겨찾기 수정"));
    EXPECT_EQ(title, QStringLiteral("뉴스"));
    EXPECT_EQ(url, QStringLiteral("http://news.example/"));
    EXPECT_TRUE(dialog.GetTitle().isEmpty());
}

}  // namespace
