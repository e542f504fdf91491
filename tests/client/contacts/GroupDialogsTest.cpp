// The group dialogs over a real buddy tree: shown under the offscreen
// platform, driven by keys, clicks and the right-click menu, their modal
// loops answered by a timer that acts on the dialog once it is up.

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "client/contacts/CAddGroupDlg.h"
#include "client/contacts/CSelectGroupDlg.h"
#include "client/contacts/CSendFAMSetupDlg.h"
#include "client/contacts/ClientGroupDialogs.h"
#include "client/contacts/ContactMenus.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuThemeStartup.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/SettingsKeys.h"
#include "tests/client/contacts/BuddyTreeFixture.h"
#include "tests/platform/TestThreads.h"

namespace {

using buddytest::addFolder;
using buddytest::joined;
using buddytest::lines;
using platform::PromptIcon;
using platform::test::kBoundMs;

const QString kAppName = QStringLiteral("Tessaly");

// Runs `act` on the first modal dialog of type D that comes up, once; a
// dialog that never comes up leaves `seen` false and the test ends the
// modal loop it started itself after the bound.
template <typename D>
void whenModalShows(QObject& scope, std::function<void(D&)> act, bool* seen = nullptr) {
    auto* poll = new QTimer(&scope);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &scope, [poll, act, seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        D* wanted = dynamic_cast<D*>(dialog);
        if (!wanted || !wanted->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (seen)
            *seen = true;
        act(*wanted);
    });
    poll->start();
}

// A modal loop that a broken dialog would keep open ends after the bound.
void closeModalsAfterBound(QObject& scope) {
    QTimer::singleShot(kBoundMs, &scope, [] {
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// A click on the box or circle of a check box or radio button.
void clickBox(QAbstractButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
}

QStringList treeLines(const QTreeWidget& tree) {
    QStringList out;
    const auto walk = [&](auto&& self, const QTreeWidgetItem* item, int depth) -> void {
        out << QString(depth * 2, u' ') + item->text(0) + u'=' +
                   QString::number(item->data(0, Qt::UserRole).toInt());
        for (int i = 0; i < item->childCount(); ++i)
            self(self, item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(walk, tree.topLevelItem(i), 0);
    return out;
}

QStringList userListLines(const QTreeWidget& list) {
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out << list.topLevelItem(i)->text(0);
    return out;
}

class GroupDialogsTest : public buddytest::BuddyTreeFixture {
protected:
    void SetUp() override {
        BuddyTreeFixture::SetUp();
        registerContactMenus();
        ASSERT_TRUE(settingsFolder.isValid());
        CEnviromentInfo_::SetConfigFilePath(configPath());
        CQuarrowMessengerApp::Instance().SetAppName(kAppName);
        // Numbered groups, as the server keys them.
        addFolder(QStringLiteral("40"), QStringLiteral("0"), QStringLiteral("가족"));
        addFolder(QStringLiteral("41"), QStringLiteral("40"), QStringLiteral("사촌"));
        addFolder(QStringLiteral("42"), QStringLiteral("0"), QStringLiteral("Beta"));
        addFolder(QStringLiteral("43"), QStringLiteral("0"), QStringLiteral("alpha"));
        ASSERT_TRUE(tree.Rebuild());
    }

    void TearDown() override {
        CEnviromentInfo_::SetConfigFilePath(QString());
        BuddyTreeFixture::TearDown();
    }

    QString configPath() const {
        return settingsFolder.filePath(QStringLiteral("Messenger.Config"));
    }

    CSelectGroupDlg::BuddyTreeGetter buddyTree() {
        return [this] { return &tree; };
    }

    std::unique_ptr<CSelectGroupDlg> shownPicker(bool addMode,
                                                 const QStringList& ids = {QStringLiteral("x")}) {
        auto picker = std::make_unique<CSelectGroupDlg>(addMode, ids, buddyTree());
        picker->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker.get(), kBoundMs));
        return picker;
    }

    void setAppInfo(const char* key, const QString& value) {
        ASSERT_TRUE(CIniWriter(configPath())
                        .WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                     QString::fromLatin1(key), value));
    }

    QString appInfo(const char* key) const {
        return CIniReader(configPath())
            .GetString(QString::fromLatin1(settings::kMessengerAppInfo), QString::fromLatin1(key),
                       QStringLiteral("<none>"));
    }

    QByteArray configBytes() const {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir settingsFolder;
};

// ---- The group picker ----

TEST_F(GroupDialogsTest, ThePickerShowsTheUsersAndTheOwnGroupsThatCanTakeThem) {
    auto picker = shownPicker(true, {QStringLiteral("x"), QStringLiteral("a")});
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("위치 지정"));
    EXPECT_EQ(userListLines(picker->UserList()), lines({"사영", "가영"}));
    EXPECT_EQ(picker->UserList().columnWidth(0), CSelectGroupDlg::kUserNameColumnWidth);
    // Neither the own department ("1") nor the favourite folder; sorted by
    // label without regard to case; each item carries its key's number.
    EXPECT_EQ(joined(treeLines(picker->GroupTree())),
              joined(lines({"alpha=43", "Beta=42", "가족=40", "  사촌=41", "동료=17", "프로젝트=0",
                            "  이전=0"})));
}

TEST_F(GroupDialogsTest, AGroupWhoseParentComesLaterInTheBuddyTreeIsLeftOut) {
    // 41 moves under a group made after it: its record now comes before
    // its parent's (while filtering, the move builds nothing again).
    tree.SetGroupFilter(1);
    const TreeItem later = tree.AddTopGroup(QStringLiteral("나중"));
    ASSERT_TRUE(later);
    tree.MoveGroup(tree.GetGroupItem(QStringLiteral("41")), later);
    ASSERT_TRUE(tree.GetGroupItem(QStringLiteral("41")));
    auto picker = shownPicker(true);
    EXPECT_TRUE(picker->GroupItem(QStringLiteral("44")));
    EXPECT_FALSE(picker->GroupItem(QStringLiteral("41")));
}

TEST_F(GroupDialogsTest, ThePromptAndTheNoGroupWarningNameTheMode) {
    const struct {
        bool addMode;
        const char* prompt;
        const char* warning;
    } cases[] = {
        {true, "사용자를 추가하시려는 그룹을 지정하여 주세요.",
         "그룹이 선택되지 않았습니다.\r\n사용자를 추가하시려는 그룹을 지정하여 주세요."},
        {false, "사용자를 이동하시려는 그룹을 지정하여 주세요.",
         "그룹이 선택되지 않았습니다.\r\n사용자를 이동하시려는 그룹을 지정하여 주세요."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        auto picker = shownPicker(c.addMode);
        EXPECT_EQ(picker->PromptText(), QString::fromUtf8(c.prompt));
        const qsizetype before = prompt.requests().size();
        QTest::mouseClick(&picker->OkButton(), Qt::LeftButton);
        ASSERT_EQ(prompt.requests().size(), before + 1);
        const platform::PromptRequest box = prompt.requests().last();
        EXPECT_EQ(box.caption, kAppName);
        EXPECT_EQ(box.text, QString::fromUtf8(c.warning));
        EXPECT_EQ(box.icon, PromptIcon::Warning);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_FALSE(picker->ChosenGroup());
    }
}

TEST_F(GroupDialogsTest, TheModalPickerAnswersTheChosenGroupsNumberOrMinusOne) {
    enum class End { Ok, Enter, CancelButton, Escape, CloseBox };
    const struct {
        const char* name;
        End end;
        int result;
    } cases[] = {
        {"OK", End::Ok, 40},
        {"Enter", End::Enter, 40},
        {"cancel", End::CancelButton, -1},
        {"Escape", End::Escape, -1},
        {"close box", End::CloseBox, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSelectGroupDlg picker(false, {QStringLiteral("x")}, buddyTree());
        QObject scope;
        bool seen = false;
        whenModalShows<CSelectGroupDlg>(
            scope,
            [&](CSelectGroupDlg& shown) {
                QTreeWidgetItem* group = shown.GroupItem(QStringLiteral("40"));
                ASSERT_TRUE(group);
                shown.GroupTree().setCurrentItem(group);
                switch (c.end) {
                    case End::Ok:
                        QTest::mouseClick(&shown.OkButton(), Qt::LeftButton);
                        break;
                    case End::Enter:
                        QTest::keyClick(&shown.GroupTree(), Qt::Key_Return);
                        break;
                    case End::CancelButton:
                        QTest::mouseClick(&shown.CancelButton(), Qt::LeftButton);
                        break;
                    case End::Escape:
                        QTest::keyClick(&shown.GroupTree(), Qt::Key_Escape);
                        break;
                    case End::CloseBox:
                        shown.close();
                        break;
                }
            },
            &seen);
        closeModalsAfterBound(scope);
        EXPECT_EQ(picker.DoModal(), c.result);
        EXPECT_TRUE(seen);
        if (c.result < 0)
            EXPECT_FALSE(picker.ChosenGroup());
        else
            EXPECT_EQ(picker.ChosenGroup(), std::optional<std::uint32_t>(c.result));
    }
}

TEST_F(GroupDialogsTest, ANewTopGroupIsMadeInTheBuddyTreeAndCanBeChosenAtOnce) {
    auto picker = shownPicker(true);
    QObject scope;
    bool seen = false;
    whenModalShows<CAddGroupDlg>(
        scope,
        [](CAddGroupDlg& ask) {
            EXPECT_EQ(ask.windowTitle(), QStringLiteral("새그룹 추가"));
            ask.NameEdit().insert(QStringLiteral("  새 그룹 "));
            QTest::keyClick(&ask.NameEdit(), Qt::Key_Return);
        },
        &seen);
    closeModalsAfterBound(scope);
    QTest::mouseClick(&picker->AddTopGroupButton(), Qt::LeftButton);
    ASSERT_TRUE(seen);
    const TreeItem made = tree.GetGroupItem(QStringLiteral("44"));
    ASSERT_TRUE(made);
    EXPECT_EQ(tree.GetItemText(made), QStringLiteral("새 그룹 (0/0)"));
    EXPECT_EQ(tree.GetParentItem(made), kTreeRoot);
    QTreeWidgetItem* shown = picker->GroupItem(QStringLiteral("44"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(0), QStringLiteral("새 그룹"));
    EXPECT_EQ(shown->parent(), nullptr);
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(GroupDialogsTest, ARefusedOrCancelledGroupLeavesTheBuddyTreeAsItWas) {
    const struct {
        const char* name;
        bool withTree;
        bool cancel;
        const char* box;
    } cases[] = {
        {"no buddy tree", false, false,
         "그룹을 추가하는 도중 오류가 발생하였습니다.\r\n새그룹 추가하기가 실패하였습니다."},
        {"cancelled", true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = prompt.requests().size();
        const std::size_t groups = tree.CopyGroupRecords().size();
        CSelectGroupDlg picker(true, {QStringLiteral("x")},
                               c.withTree ? buddyTree() : CSelectGroupDlg::BuddyTreeGetter());
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker, kBoundMs));
        QObject scope;
        bool seen = false;
        whenModalShows<CAddGroupDlg>(
            scope,
            [&](CAddGroupDlg& ask) {
                ask.NameEdit().insert(QStringLiteral("새 그룹"));
                QTest::mouseClick(c.cancel ? &ask.CancelButton() : &ask.OkButton(), Qt::LeftButton);
            },
            &seen);
        closeModalsAfterBound(scope);
        picker.OnAddTopGroup();
        ASSERT_TRUE(seen);
        EXPECT_EQ(tree.CopyGroupRecords().size(), groups);
        if (c.box) {
            ASSERT_EQ(prompt.requests().size(), before + 1);
            EXPECT_EQ(prompt.requests().last().text, QString::fromUtf8(c.box));
            EXPECT_EQ(prompt.requests().last().icon, PromptIcon::Error);
            EXPECT_EQ(prompt.requests().last().caption, kAppName);
        } else {
            EXPECT_EQ(prompt.requests().size(), before);
        }
        EXPECT_TRUE(picker.isVisible());
    }
}

// What the right-click menu of the picker's tree showed and whether its
// one item could be chosen.
struct PickerMenu {
    bool shown = false;
    QStringList texts;
    bool grayed = false;
};

PickerMenu rightClickAndChoose(CSelectGroupDlg& picker, const QPoint& at, bool choose) {
    const MenuThemeStartup themes;
    PickerMenu result;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        result.shown = true;
        for (QAction* action : menu->actions()) {
            const CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
            result.texts << (data ? data->text : action->text());
            result.grayed = result.grayed || !action->isEnabled();
        }
        if (choose && !menu->actions().isEmpty()) {
            menu->setActiveAction(menu->actions().constFirst());
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        menu->close();
    });
    QTimer::singleShot(kBoundMs, &scope, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QWidget* viewport = picker.GroupTree().viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    return result;
}

TEST_F(GroupDialogsTest, TheRightClickMenuMakesASubGroupOfTheGroupUnderThePointer) {
    auto picker = shownPicker(false);
    QTreeWidgetItem* family = picker->GroupItem(QStringLiteral("40"));
    ASSERT_TRUE(family);
    const QPoint at = picker->GroupTree().visualItemRect(family).center();

    QObject scope;
    bool seen = false;
    whenModalShows<CAddGroupDlg>(
        scope,
        [](CAddGroupDlg& ask) {
            ask.NameEdit().insert(QStringLiteral("외가"));
            QTest::mouseClick(&ask.OkButton(), Qt::LeftButton);
        },
        &seen);
    closeModalsAfterBound(scope);
    const PickerMenu menu = rightClickAndChoose(*picker, at, true);
    EXPECT_TRUE(menu.shown);
    EXPECT_EQ(menu.texts, lines({"하위에 그룹 추가(&S)"}));
    EXPECT_FALSE(menu.grayed);
    EXPECT_EQ(picker->GroupTree().currentItem(), family);
    // The command comes back as a posted WM_COMMAND to the picker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen; }, kBoundMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->GroupItem(QStringLiteral("44")); }, kBoundMs));
    const TreeItem made = tree.GetGroupItem(QStringLiteral("44"));
    ASSERT_TRUE(made);
    EXPECT_EQ(tree.GetParentItem(made), tree.GetGroupItem(QStringLiteral("40")));
    EXPECT_EQ(picker->GroupItem(QStringLiteral("44"))->parent(),
              picker->GroupItem(QStringLiteral("40")));
    EXPECT_EQ(picker->GroupItem(QStringLiteral("44"))->text(0), QStringLiteral("외가"));
}

TEST_F(GroupDialogsTest, OverEmptySpaceWithNoChosenGroupTheSubGroupCommandIsGreyed) {
    auto picker = shownPicker(true);
    picker->GroupTree().clearSelection();
    picker->GroupTree().setCurrentItem(nullptr);
    const QPoint below(5, picker->GroupTree().viewport()->height() - 3);
    ASSERT_EQ(picker->GroupTree().itemAt(below), nullptr);
    const PickerMenu menu = rightClickAndChoose(*picker, below, false);
    EXPECT_TRUE(menu.shown);
    EXPECT_TRUE(menu.grayed);
    // The command that still arrives makes nothing.
    const std::size_t groups = tree.CopyGroupRecords().size();
    picker->handleMessage(platform::WM_COMMAND, contact_command::PickerAddSubGroup, 0);
    EXPECT_EQ(tree.CopyGroupRecords().size(), groups);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- The new group's name ----

TEST_F(GroupDialogsTest, TypingKeepsLeadingBlanksOutOfTheEditAndEnablesOkForANameOnly) {
    const struct {
        const char* typed;
        const char* shown;
        const char* name;
        bool enabled;
    } cases[] = {
        {"", "", "", false},
        {"   ", "", "", false},
        {"  가족 ", "가족 ", "가족", true},
        {"가 족", "가 족", "가 족", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CAddGroupDlg ask;
        EXPECT_FALSE(ask.OkButton().isEnabled());
        ask.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ask, kBoundMs));
        ask.NameEdit().insert(QString::fromUtf8(c.typed));
        EXPECT_EQ(ask.NameEdit().text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(ask.GroupName(), QString::fromUtf8(c.name));
        EXPECT_EQ(ask.OkButton().isEnabled(), c.enabled);
    }
}

TEST_F(GroupDialogsTest, TheNameIsCleanedAndTheEmptyAndReservedNamesAreRefused) {
    const struct {
        const char* typed;
        bool accepted;
        const char* name;
        const char* box;
    } cases[] = {
        {" 새 그룹  ", true, "새 그룹", nullptr},
        // The server's packets are split at TAB and end at form feed.
        {"새\t그룹", true, "새그룹", nullptr},
        {"a\fb\r\nc", true, "abc", nullptr},
        {"\t 가족\n", true, "가족", nullptr},
        {"  ", false, "", "그룹명은 빈 문자열을 지원하지 않습니다. 그룹명을 입력하여 주세요."},
        {"\t\r\n", false, "", "그룹명은 빈 문자열을 지원하지 않습니다. 그룹명을 입력하여 주세요."},
        {"내부서", false, "내부서", "[내부서] 그룹은 사용자가 추가하실 수 없습니다."},
        {" 내부서\t", false, "내부서", "[내부서] 그룹은 사용자가 추가하실 수 없습니다."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const qsizetype before = prompt.requests().size();
        CAddGroupDlg ask;
        ask.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ask, kBoundMs));
        ask.NameEdit().setText(QString::fromUtf8(c.typed));
        ask.OnOK();
        EXPECT_EQ(ask.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(ask.isVisible(), !c.accepted);
        EXPECT_EQ(ask.GroupName(), QString::fromUtf8(c.name));
        if (c.box) {
            ASSERT_EQ(prompt.requests().size(), before + 1);
            EXPECT_EQ(prompt.requests().last().text, QString::fromUtf8(c.box));
            EXPECT_EQ(prompt.requests().last().icon, PromptIcon::Error);
            EXPECT_EQ(prompt.requests().last().caption, kAppName);
        } else {
            EXPECT_EQ(prompt.requests().size(), before);
        }
    }
}

// ---- The group send options ----

TEST_F(GroupDialogsTest, TheSendOptionsStartFromTheSettings) {
    const struct {
        const char* name;
        bool note;
        const char* allGroup;  // nullptr: not in the file
        const char* online;
        const char* offline;
        bool allSubGroups;
        bool onlineChecked;
        bool offlineChecked;
    } cases[] = {
        {"nothing stored, note", true, nullptr, nullptr, nullptr, false, true, true},
        {"0, file", false, "0", "False", "True", false, false, true},
        {"5", true, "5", "true", "False", true, true, false},
        {"-1", false, "-1", "no", "yes", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(configPath());
        if (c.allGroup)
            setAppInfo(CSendFAMSetupDlg::kAllGroupKey, QString::fromLatin1(c.allGroup));
        if (c.online)
            setAppInfo(CSendFAMSetupDlg::kOnlineUserKey, QString::fromLatin1(c.online));
        if (c.offline)
            setAppInfo(CSendFAMSetupDlg::kOfflineUserKey, QString::fromLatin1(c.offline));
        CSendFAMSetupDlg ask(c.note);
        EXPECT_EQ(ask.windowTitle(),
                  c.note ? QStringLiteral("단체 쪽지 전송") : QStringLiteral("단체 파일 전송"));
        EXPECT_EQ(ask.PromptText(),
                  c.note ? QStringLiteral("쪽지를 전송하시려는 대상 이용자를 선택하여 주세요!")
                         : QStringLiteral("파일을 전송하시려는 대상 이용자를 선택하여 주세요!"));
        EXPECT_EQ(ask.AllSubGroupsButton().isChecked(), c.allSubGroups);
        EXPECT_EQ(ask.SelectedGroupOnlyButton().isChecked(), !c.allSubGroups);
        EXPECT_EQ(ask.OnlineBox().isChecked(), c.onlineChecked);
        EXPECT_EQ(ask.OfflineBox().isChecked(), c.offlineChecked);
    }
}

TEST_F(GroupDialogsTest, OkWritesTheChoicesBackAndAnswersThem) {
    setAppInfo(CSendFAMSetupDlg::kAllGroupKey, QStringLiteral("5"));
    CSendFAMSetupDlg ask(false);
    ask.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ask, kBoundMs));
    clickBox(ask.OnlineBox());
    ask.OnOK();
    EXPECT_EQ(ask.result(), QDialog::Accepted);
    EXPECT_EQ(appInfo(CSendFAMSetupDlg::kAllGroupKey), QStringLiteral("1"));
    EXPECT_EQ(appInfo(CSendFAMSetupDlg::kOnlineUserKey), QStringLiteral("False"));
    EXPECT_EQ(appInfo(CSendFAMSetupDlg::kOfflineUserKey), QStringLiteral("True"));
    bool online = true;
    bool offline = false;
    bool allSubGroups = false;
    ask.GetOptions(online, offline, allSubGroups);
    EXPECT_FALSE(online);
    EXPECT_TRUE(offline);
    EXPECT_TRUE(allSubGroups);

    CSendFAMSetupDlg again(true);
    again.SelectedGroupOnlyButton().setChecked(true);
    again.OnOK();
    EXPECT_EQ(appInfo(CSendFAMSetupDlg::kAllGroupKey), QStringLiteral("0"));
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(GroupDialogsTest, WithNeitherMembersOrCancelledNothingIsWritten) {
    setAppInfo(CSendFAMSetupDlg::kAllGroupKey, QStringLiteral("5"));
    const QByteArray stored = configBytes();
    {
        CSendFAMSetupDlg ask(true);
        ask.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ask, kBoundMs));
        ask.OnlineBox().setChecked(false);
        ask.OfflineBox().setChecked(false);
        QTest::mouseClick(&ask.OkButton(), Qt::LeftButton);
        ASSERT_EQ(prompt.requests().size(), 1);
        EXPECT_EQ(prompt.requests().last().text,
                  QStringLiteral("온라인 이용자 혹은 오프라인 이용자 중에서 최소 하나는 "
                                 "선택하셔야 합니다."));
        EXPECT_EQ(prompt.requests().last().icon, PromptIcon::Error);
        EXPECT_EQ(prompt.requests().last().caption, kAppName);
        EXPECT_TRUE(ask.isVisible());
    }
    {
        CSendFAMSetupDlg ask(true);
        ask.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ask, kBoundMs));
        clickBox(ask.SelectedGroupOnlyButton());
        QTest::mouseClick(&ask.CancelButton(), Qt::LeftButton);
        EXPECT_EQ(ask.result(), QDialog::Rejected);
        EXPECT_FALSE(ask.isVisible());
    }
    EXPECT_EQ(configBytes(), stored);
}

// ---- The dialogs as the lists ask for them ----

TEST_F(GroupDialogsTest, ClientGroupDialogsAskModallyAndAnswerWhatWasChosen) {
    ClientGroupDialogs dialogs([this] { return &tree; });
    {
        QObject scope;
        whenModalShows<CSelectGroupDlg>(scope, [](CSelectGroupDlg& picker) {
            EXPECT_EQ(picker.PromptText(),
                      QStringLiteral("사용자를 이동하시려는 그룹을 지정하여 주세요."));
            picker.GroupTree().setCurrentItem(picker.GroupItem(QStringLiteral("17")));
            QTest::mouseClick(&picker.OkButton(), Qt::LeftButton);
        });
        closeModalsAfterBound(scope);
        EXPECT_EQ(dialogs.ChooseGroup(GroupDialogs::PickerMode::Move, {QStringLiteral("y")}),
                  std::optional<std::uint32_t>(17));
    }
    {
        QObject scope;
        whenModalShows<CSelectGroupDlg>(
            scope, [](CSelectGroupDlg& picker) { QTest::keyClick(&picker, Qt::Key_Escape); });
        closeModalsAfterBound(scope);
        EXPECT_FALSE(dialogs.ChooseGroup(GroupDialogs::PickerMode::Add, {QStringLiteral("y")}));
    }
    {
        QObject scope;
        whenModalShows<CSendFAMSetupDlg>(scope, [](CSendFAMSetupDlg& ask) {
            EXPECT_EQ(ask.windowTitle(), QStringLiteral("단체 파일 전송"));
            ask.OfflineBox().setChecked(false);
            clickBox(ask.AllSubGroupsButton());
            QTest::mouseClick(&ask.OkButton(), Qt::LeftButton);
        });
        closeModalsAfterBound(scope);
        const auto options = dialogs.AskSendOptions(false);
        ASSERT_TRUE(options);
        EXPECT_TRUE(options->online);
        EXPECT_FALSE(options->offline);
        EXPECT_TRUE(options->allSubGroups);
    }
    {
        QObject scope;
        whenModalShows<CSendFAMSetupDlg>(scope, [](CSendFAMSetupDlg& ask) {
            QTest::mouseClick(&ask.CancelButton(), Qt::LeftButton);
        });
        closeModalsAfterBound(scope);
        EXPECT_FALSE(dialogs.AskSendOptions(true));
    }
}

}  // namespace
