// The organisation tree of a client logged in to the local messenger server:
// the sample organisation's top level at login, departments asked for and
// filled by the server's answers, and the recipient dialog's instance that
// gets the answers to its own requests only.
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/UserTreeRules.h"
#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/LoginPageView.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuThemeStartup.h"
#include "core/ClientMessages.h"
#include "skin/CSkinManager.h"
#include "skin/LoadBitmapFile.h"
#include "tests/client/contacts/OrganisationTreeCommandDoubles.h"
#include "tests/client/contacts/OrganisationTreeTestSupport.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/support/PicturePath.h"

using orgtreetest::childIds;

namespace {

constexpr int kWaitMs = 20000;

// The login page as its controller sees it, answering nothing by itself but
// keeping what the controller writes.
class QuietLoginView : public clienttest::FixedLoginPage {
public:
    void setUserId(const QString& v) override { id = v; }
    void setPassword(const QString& v) override { pw = v; }
    QStringList recentUserIds() const override { return recent; }
    void addRecentUserId(const QString& v) override { recent.append(v); }

    QStringList recent;
};

// The main window's windows with the organisation tree among them.
struct TreeWindows : clienttest::ClientWindows {
    platform::WindowHandle groupListTree() override { return groupList; }
    platform::WindowHandle groupList;
};

// The state pictures of the default skin in the order of the status list.
std::vector<QImage> statusImages() {
    const char* const names[] = {"offline", "online",      "absent",     "meeting",  "phone",
                                 "other",   "group_close", "group_open", "offline2", "online2",
                                 "absent2", "meeting2",    "phone2",     "other2"};
    std::vector<QImage> images;
    for (const char* name : names) {
        QImage image;
        LoadBitmapFile(image, QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/Skins/01/usi_%1.bmp").arg(name));
        images.push_back(image);
    }
    return images;
}

class CGroupListTreeCtrlServerTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override {
        SetUpLocalServer();
        if (HasFatalFailure())
            return;
        // The first sample, unless a test serves another.
        ASSERT_NO_FATAL_FAILURE(serve(SAMPLE_ORGANISATION_FIRST));
        tree = std::make_unique<CGroupListTreeCtrl>();
        treeWindows.groupList = tree->handle();
        controller = std::make_unique<LoginPageController>(view, passwords, configPath);
        treeWindows.login = controller->handle();
        ClientServices::install(&treeWindows);
    }
    void TearDown() override {
        controller.reset();
        dialogTree.reset();
        tree.reset();
        TearDownLocalServer();
    }

    // Logs kimmj in; true once the top level is shown.
    bool logIn(const QString& userId = QStringLiteral("kimmj")) {
        view.id = userId;
        view.pw = QStringLiteral("1234");
        controller->login(false);
        return QTest::qWaitFor([&] { return tree->GetRootItem() != 0; }, kWaitMs);
    }
    // Serves another organisation file than the first sample.
    void serve(const char* organisationFile) {
        QString error;
        auto organisation = messengerserver::OrganisationFile::read(organisationFile, &error);
        ASSERT_TRUE(organisation) << error.toStdString();
        server = std::make_unique<messengerserver::MessengerServer>(std::move(*organisation));
        ASSERT_TRUE(server->listen(0));
        setting("MessengerServerInfo", "PORT", QString::number(server->port()));
    }
    int session() const { return server->sessionOfUser(QStringLiteral("kimmj")); }
    int timesSent(const QByteArray& packet) const {
        return server->received(session()).count(packet);
    }
    bool loaded(const CGroupListTreeCtrl& t, const QString& id) const {
        const TreeItem item = t.FindItem(id);
        return item && t.ItemHasChildren(item) &&
               childIds(t, item).value(0) != usertree::kLoadingText;
    }
    bool waitLoaded(const CGroupListTreeCtrl& t, const QString& id) const {
        return QTest::qWaitFor([&] { return loaded(t, id); }, kWaitMs);
    }

    QuietLoginView view;
    TreeWindows treeWindows;
    std::unique_ptr<CGroupListTreeCtrl> tree;
    std::unique_ptr<CGroupListTreeCtrl> dialogTree;
    std::unique_ptr<LoginPageController> controller;
};

TEST_F(CGroupListTreeCtrlServerTest, TheSampleOrganisationIsShownAndOpensOnDemand) {
    tree->SetStatusImageList(statusImages());
    // The program folder is the test's own: the default skin goes there.
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/01"));
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("Skins/01")));
    for (const QString& name : shipped.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), data.filePath("Skins/01/" + name)));
    // The main view hands the tree the manager of its own skin file.
    CSkinManager skin;
    QString error;
    ASSERT_TRUE(skin.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
        << error.toStdString();
    ASSERT_TRUE(tree->InitializeSkin(QStringLiteral("01"), error, &skin, false))
        << error.toStdString();
    ASSERT_EQ(tree->GetImageList().size(), 29u);
    ASSERT_TRUE(logIn()) << server->received(0).left(200).toStdString();
    EXPECT_EQ(childIds(*tree, kTreeRoot), (QStringList{"D100", "D200", "D300"}));
    EXPECT_EQ(tree->FindItem("notice"), 0u);

    // The first department opened at once and asked for its rows once.
    ASSERT_TRUE(waitLoaded(*tree, "D100"));
    EXPECT_EQ(timesSent("USR\tD100\tGRP\f"), 1);
    const TreeItem d100 = tree->FindItem("D100");
    EXPECT_TRUE(tree->IsItemExpanded(d100));
    EXPECT_EQ(childIds(*tree, d100), (QStringList{"limsa", "D110", "D120"}));

    // Opening the next one shows the placeholder until the answer.
    tree->Expand(tree->FindItem("D110"), CCustomTreeCtrl::TVE_EXPAND);
    ASSERT_TRUE(waitLoaded(*tree, "D110"));
    EXPECT_EQ(timesSent("USR\tD110\tGRP\f"), 1);
    EXPECT_EQ(childIds(*tree, tree->FindItem("D110")), (QStringList{"kimmj", "leesy"}));
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("kimmj")), 1);
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("leesy")), 0);
    EXPECT_EQ(tree->GetItemLabel(tree->FindItem("leesy")), "이서연 대리 (인사팀/내선 1102)");
    EXPECT_TRUE(tree->LoadingItems().empty());
    // A loaded department is never asked for again.
    tree->Expand(tree->FindItem("D110"), CCustomTreeCtrl::TVE_COLLAPSE);
    tree->Expand(tree->FindItem("D110"), CCustomTreeCtrl::TVE_EXPAND);
    EXPECT_EQ(timesSent("USR\tD110\tGRP"), 1);

    // A click on a closed department opens it and asks for its rows.
    tree->resize(280, 330);
    tree->show();
    const TreeItem d200 = tree->FindItem("D200");
    const QRect row = tree->visualRect(tree->Model().indexOf(d200));
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(tree->IsItemExpanded(d200));
    ASSERT_TRUE(waitLoaded(*tree, "D200"));
    EXPECT_EQ(timesSent("USR\tD200\tGRP\f"), 1);
    EXPECT_EQ(childIds(*tree, d200), (QStringList{"D210", "D220"}));
    EXPECT_EQ(tree->GetSelectedGroupUsers(), "D200");

    const QImage picture = tree->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(280, 330));
    EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                               QStringLiteral("organisation-tree.png"))));
    // Rows are painted: the top row differs from the empty space below.
    EXPECT_NE(picture.pixelColor(30, 9), picture.pixelColor(30, 320));
}

TEST_F(CGroupListTreeCtrlServerTest, TopLevelUsersTheHiddenAndAnEmptyDepartmentOfTheTreesSample) {
    ASSERT_NO_FATAL_FAILURE(serve(SAMPLE_ORGANISATION_TREES));
    ASSERT_TRUE(logIn());
    // Users under "0" and "ZERO" first; the hidden department never.
    EXPECT_EQ(childIds(*tree, kTreeRoot),
              (QStringList{"shinch", "baekks", "D100", "D200", "D300"}));
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("shinch")), 1);
    EXPECT_EQ(tree->GetItemImage(tree->FindItem("baekks")), 0);
    EXPECT_EQ(tree->FindItem("HIDDEN"), 0u);
    // The first item is a user: nothing opened at login.
    EXPECT_FALSE(tree->IsItemExpanded(tree->FindItem("D100")));
    EXPECT_TRUE(tree->LoadingItems().empty());

    tree->Expand(tree->FindItem("D300"), CCustomTreeCtrl::TVE_EXPAND);
    ASSERT_TRUE(waitLoaded(*tree, "D300"));
    EXPECT_EQ(childIds(*tree, tree->FindItem("D300")), (QStringList{"D310", "D320"}));
    // Only the request of that opening went out.
    EXPECT_EQ(timesSent("USR\t"), 1);

    const TreeItem empty = tree->FindItem("D320");
    tree->Expand(empty, CCustomTreeCtrl::TVE_EXPAND);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree->ItemHasChildren(empty); }, kWaitMs));
    EXPECT_FALSE(tree->IsItemExpanded(empty));
    EXPECT_EQ(tree->GetItemImage(empty), usertree::kGroupClosedImage);
    EXPECT_TRUE(tree->LoadingItems().empty());
}

TEST_F(CGroupListTreeCtrlServerTest, ClosingAndReopeningBeforeTheAnswerAsksAgain) {
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(waitLoaded(*tree, "D100"));
    server->setSilent(true, session());
    const TreeItem d300 = tree->FindItem("D300");
    tree->Expand(d300, CCustomTreeCtrl::TVE_EXPAND);
    tree->Expand(d300, CCustomTreeCtrl::TVE_COLLAPSE);
    tree->Expand(d300, CCustomTreeCtrl::TVE_EXPAND);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timesSent("USR\tD300\tGRP\f") == 2; }, kWaitMs));
    EXPECT_EQ(childIds(*tree, d300), QStringList{usertree::kLoadingText});
    EXPECT_EQ(tree->LoadingItems().size(), 1u);
}

TEST_F(CGroupListTreeCtrlServerTest, TheRecipientDialogsTreeGetsTheAnswersToItsOwnRequestsOnly) {
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(waitLoaded(*tree, "D100"));
    dialogTree = std::make_unique<CGroupListTreeCtrl>();
    dialogTree->SetDragDisabled(true);
    dialogTree->SetShowCheckBoxes(true);
    dialogTree->SetShowUsers(true);
    dialogTree->SetOwnerDialog(true);
    platform::sendMessage(dialogTree->handle(), UM_REBUILD_GROUP_LIST, 1, 0);
    const QString handle = dialogTree->handle().toText();
    ASSERT_TRUE(waitLoaded(*dialogTree, "D100"));
    EXPECT_EQ(timesSent("USR\tD100\tGRP" + handle.toUtf8() + "\f"), 1);
    EXPECT_EQ(timesSent("USR\tD100\tGRP\f"), 1);

    // An answer naming the dialog's window that it never asked for fills
    // nothing; the one it asked for fills its tree and not the main one.
    server->sendPacket(session(), {"OrganizationSubEnd", "D300", "GRP" + handle});
    dialogTree->Expand(dialogTree->FindItem("D200"), CCustomTreeCtrl::TVE_EXPAND);
    ASSERT_TRUE(waitLoaded(*dialogTree, "D200"));
    EXPECT_EQ(childIds(*dialogTree, dialogTree->FindItem("D300")),
              QStringList{usertree::kLoadingText});
    EXPECT_EQ(childIds(*tree, tree->FindItem("D200")), QStringList{usertree::kLoadingText});
    EXPECT_EQ(timesSent("USR\tD200\tGRP\f"), 0);
}

// A department dragged out of the tree onto a user list hands over every
// user the tree has loaded below it, in one list, in tree order.
TEST_F(CGroupListTreeCtrlServerTest, ADraggedDepartmentHandsOverItsLoadedUsersInTreeOrder) {
    ASSERT_NO_FATAL_FAILURE(serve(SAMPLE_ORGANISATION_TREES));
    ASSERT_TRUE(logIn());
    for (const char* id : {"D200", "D210", "D211", "D212"}) {
        tree->Expand(tree->FindItem(id), CCustomTreeCtrl::TVE_EXPAND);
        ASSERT_TRUE(waitLoaded(*tree, id)) << id;
    }
    ASSERT_EQ(childIds(*tree, tree->FindItem("D210")), (QStringList{"jungdh", "D211", "D212"}));
    tree->setGeometry(50, 50, 280, 400);
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    orgtreetest::DropWindow list(CGroupListTreeCtrl::kUserListTitle);
    list.child.setWindowTitle(CGroupListTreeCtrl::kUserListTitle);
    list.setGeometry(400, 50, 100, 100);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    const auto mouse = [&](QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(tree->viewport()->mapFromGlobal(global)), QPointF(global),
                          button, buttons, {});
        QApplication::sendEvent(tree->viewport(), &event);
    };
    const QPoint start =
        tree->viewport()->mapToGlobal(tree->GetItemTextRect(tree->FindItem("D200")).center());
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton,
          Qt::LeftButton);
    ASSERT_TRUE(tree->IsDragging());
    const QPoint onList = list.child.mapToGlobal(QPoint(40, 40));
    mouse(QEvent::MouseMove, onList, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onList, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(list.messages.size(), 1u);
    EXPECT_EQ(list.messages[0].lParam, kDroppedUsersList);
    // 품질보증팀 (D220) was never opened: its user stays out.
    EXPECT_EQ(list.messages[0].ids, (QStringList{"jungdh", "kanghn", "chosw", "hanjw"}));
}

// The user menu of a client logged in with the server's settings for SMS,
// calls and group messages: shown for real, its SMS command reaches the
// frame's actions.
TEST_F(CGroupListTreeCtrlServerTest, TheUserMenuFollowsTheServersSettings) {
    ASSERT_NO_FATAL_FAILURE(serve(SAMPLE_ORGANISATION_ACTIONS));
    registerContactMenus();
    for (const auto& [key, value] :
         {std::pair{"USE_SMS", "Y"}, std::pair{"USE_UC", "Y"}, std::pair{"GM_AVAILABLE", "Y"},
          std::pair{"PHONELABEL", "사내 전화"}})
        ASSERT_TRUE(server->setConfigValue(key, QString::fromUtf8(value)));
    orgtreetest::RecordingFrameActions actions;
    tree->SetMainFrameActions(&actions);
    ASSERT_TRUE(logIn(QStringLiteral("hongms")));
    for (const char* id : {"D1", "D10", "D11"}) {
        tree->Expand(tree->FindItem(id), CCustomTreeCtrl::TVE_EXPAND);
        ASSERT_TRUE(waitLoaded(*tree, id)) << id;
    }
    tree->setGeometry(50, 50, 280, 400);
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    const MenuThemeStartup themes;

    QStringList shown;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            const CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
            shown << (data ? data->text : action->text());
            if (data && data->command == contact_command::Sms)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTimer::singleShot(kWaitMs, &scope, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    const QPoint at = tree->GetItemTextRect(tree->FindItem("leems")).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    for (const char* text : {"문자(SMS) 보내기(&P)\tCtrl+P", "전화 걸기(&C)\tCtrl+C",
                             "통화 전달(&T)\tCtrl+T", "동보 메시지 전송(&G)\tCtrl+G"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.calls.isEmpty(); }, kWaitMs));
    EXPECT_EQ(actions.calls, QStringList{"SendSmsIfAvailable [leems] 1"});
    tree->SetMainFrameActions(nullptr);
}

}  // namespace
