// The favourites editor under the offscreen platform, on the default skin:
// the list and buttons it shows, the skin failure, and adding, deleting and
// modifying a favourite with the file saved after each change.

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/popups/CFavoriteAddDlg.h"
#include "client/popups/CFavoriteEditorDlg.h"
#include "core/CIniWriter.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/SettingsKeys.h"
#include "platform/Cp949Codec.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/popups/FavoriteFolder.h"
#include "tests/client/popups/ModalDriver.h"

namespace {

constexpr int kGuardMs = 20000;
constexpr int kGuardResult = 99;

const QByteArray kTwoFavorites = "News\thttp://news.example/\r\nMail\thttp://mail.example/\r\n";

QStringList rowsOf(QTreeWidget& list) {
    QStringList rows;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        rows.append(list.topLevelItem(row)->text(0) + u'|' + list.topLevelItem(row)->text(1));
    return rows;
}

class FavoriteEditor : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(folder.writeFavorites(kTwoFavorites));
        platform::setPrompt(&prompt);
    }
    void TearDown() override { platform::setPrompt(nullptr); }

    QList<platform::PromptRequest> asked() const { return prompt.requests(); }

    FavoriteFolder folder;
    platform::ScriptedPrompt prompt;
};

TEST_F(FavoriteEditor, ShowsTheFavouritesInItsSkinnedControls) {
    CFavoriteEditorDlg editor;
    QStringList rows;
    QStringList headers;
    QStringList buttons;
    QRect list;
    ModalDriver<CFavoriteEditorDlg> driver([&](CFavoriteEditorDlg& shown) {
        rows = rowsOf(shown.List());
        headers = {shown.List().headerItem()->text(0), shown.List().headerItem()->text(1)};
        buttons = {shown.CloseButton().text(), shown.AddButton().text(),
                   shown.DeleteButton().text(), shown.ModifyButton().text()};
        list = shown.List().geometry();
        shown.CloseButton().click();
    });
    QTimer::singleShot(kGuardMs, &editor, [&] { editor.done(kGuardResult); });

    EXPECT_EQ(editor.exec(), QDialog::Accepted);
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_TRUE(editor.IsSkinApplied());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("즐겨찾기 구성"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("News|http://news.example/"),
                                 QStringLiteral("Mail|http://mail.example/")}));
    EXPECT_EQ(headers,
              (QStringList{QStringLiteral("즐겨찾기 제목"), QStringLiteral("즐겨찾기 주소")}));
    EXPECT_EQ(buttons,
              (QStringList{QStringLiteral("닫기"), QStringLiteral("즐겨찾기 추가"),
                           QStringLiteral("즐겨찾기 삭제"), QStringLiteral("즐겨찾기 수정")}));
    EXPECT_EQ(editor.List().columnWidth(0), 150);
    EXPECT_EQ(editor.List().columnWidth(1), 200);
    EXPECT_FALSE(list.isEmpty()) << "the skin placed the list";
    EXPECT_TRUE(editor.rect().contains(list));
    EXPECT_EQ(folder.readFavorites(), kTwoFavorites) << "closing writes nothing";
}

TEST_F(FavoriteEditor, ASkinThatCannotBeReadClosesTheEditorWithABox) {
    CIniWriter(folder.configPath())
        .WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                     QString::fromLatin1(settings::kSkinName), QStringLiteral("no-such-skin"));
    CFavoriteEditorDlg editor;
    QTimer::singleShot(kGuardMs, &editor, [&] { editor.done(kGuardResult); });

    EXPECT_EQ(editor.exec(), QDialog::Rejected);
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked().front().caption, QStringLiteral("스킨 초기화 오류"));
    EXPECT_TRUE(
        asked().front().text.startsWith(QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n")));
    EXPECT_GT(asked().front().text.size(),
              QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n").size())
        << "the box names the reason";
    EXPECT_EQ(asked().front().icon, platform::PromptIcon::Error);
    EXPECT_FALSE(editor.IsSkinApplied());
}

TEST_F(FavoriteEditor, WithoutASelectedRowDeleteAndModifyOnlyWarn) {
    CFavoriteEditorDlg editor;
    editor.show();
    ASSERT_TRUE(editor.IsSkinApplied());
    editor.DeleteButton().click();
    editor.ModifyButton().click();

    ASSERT_EQ(asked().size(), 2);
    EXPECT_EQ(asked()[0].text, QStringLiteral("삭제하려는 즐겨찾기 항목을 선택하여 주세요."));
    EXPECT_EQ(asked()[1].text, QStringLiteral("수정하려는 즐겨찾기 항목을 선택하여 주세요."));
    EXPECT_EQ(asked()[0].icon, platform::PromptIcon::Warning);
    EXPECT_EQ(asked()[1].icon, platform::PromptIcon::Warning);
    EXPECT_EQ(rowsOf(editor.List()).size(), 2);
    EXPECT_EQ(folder.readFavorites(), kTwoFavorites);
}

TEST_F(FavoriteEditor, DeletesTheSelectedRowOnlyWhenTheUserSaysYes) {
    CFavoriteEditorDlg editor;
    editor.show();
    editor.List().topLevelItem(0)->setSelected(true);
    prompt.queueAnswer(platform::PromptAnswer::No);
    editor.DeleteButton().click();
    EXPECT_EQ(rowsOf(editor.List()).size(), 2);
    EXPECT_EQ(folder.readFavorites(), kTwoFavorites);

    prompt.queueAnswer(platform::PromptAnswer::Yes);
    editor.DeleteButton().click();

    ASSERT_EQ(asked().size(), 2);
    EXPECT_EQ(asked()[1].text, QStringLiteral("선택된 즐겨찾기를 삭제하시겠습니까?"));
    EXPECT_EQ(asked()[1].icon, platform::PromptIcon::Question);
    EXPECT_EQ(asked()[1].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(rowsOf(editor.List()), QStringList{QStringLiteral("Mail|http://mail.example/")});
    EXPECT_EQ(folder.readFavorites(), "Mail\thttp://mail.example/\r\n");
}

TEST_F(FavoriteEditor, AddsAnEnteredFavouriteAndSavesIt) {
    CFavoriteEditorDlg editor;
    editor.show();
    ModalDriver<CFavoriteAddDlg> driver([](CFavoriteAddDlg& entry) {
        entry.TitleEdit().setText(QStringLiteral("포털"));
        entry.UrlEdit().setText(QStringLiteral("https://portal.example/"));
        entry.accept();
    });
    editor.AddButton().click();

    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(rowsOf(editor.List()).back(), QStringLiteral("포털|https://portal.example/"));
    EXPECT_EQ(folder.readFavorites(), kTwoFavorites +
                                          platform::Cp949Codec::encode(QStringLiteral("포털")) +
                                          "\thttps://portal.example/\r\n");
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked().front().text, QStringLiteral("즐겨찾기가 추가되었습니다."));
    EXPECT_EQ(asked().front().icon, platform::PromptIcon::Information);
    EXPECT_EQ(asked().front().caption, CQuarrowMessengerApp::Instance().GetAppName());
}

TEST_F(FavoriteEditor, AnEntryTakenByAnotherFavouriteIsRefusedInTheEntryDialog) {
    CFavoriteEditorDlg editor;
    editor.show();
    QString refusal;
    ModalDriver<CFavoriteAddDlg> driver([&](CFavoriteAddDlg& entry) {
        entry.TitleEdit().setText(QStringLiteral("Mail"));
        entry.UrlEdit().setText(QStringLiteral("http://other.example/"));
        entry.accept();
        refusal = asked().isEmpty() ? QString() : asked().back().text;
        entry.reject();
    });
    editor.AddButton().click();

    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(refusal, QStringLiteral("이미 등록된 즐겨찾기 제목입니다."));
    EXPECT_EQ(rowsOf(editor.List()).size(), 2);
    EXPECT_EQ(folder.readFavorites(), kTwoFavorites);
}

TEST_F(FavoriteEditor, ModifiesTheSelectedRowInPlace) {
    CFavoriteEditorDlg editor;
    editor.show();
    editor.List().topLevelItem(1)->setSelected(true);
    QString shownTitle;
    ModalDriver<CFavoriteAddDlg> driver([&](CFavoriteAddDlg& entry) {
        shownTitle = entry.TitleEdit().text();
        entry.TitleEdit().setText(QStringLiteral("Webmail"));
        entry.accept();
    });
    editor.ModifyButton().click();

    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(shownTitle, QStringLiteral("Mail"));
    EXPECT_EQ(rowsOf(editor.List()), (QStringList{QStringLiteral("News|http://news.example/"),
                                                  QStringLiteral("Webmail|http://mail.example/")}));
    EXPECT_EQ(folder.readFavorites(),
              "News\thttp://news.example/\r\nWebmail\thttp://mail.example/\r\n");
    EXPECT_TRUE(asked().isEmpty());
}

}  // namespace
