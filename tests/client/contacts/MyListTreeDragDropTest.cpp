#include <optional>
#include <vector>

#include <QApplication>
#include <QByteArrayList>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "client/contacts/CMyListTreeCtrl.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "platform/Cp949Codec.h"
#include "platform/ProgramBus.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/contacts/BuddyTreeFixture.h"
#include "tests/client/contacts/BuddyTreeLoginTest.h"
#include "tests/client/contacts/OrganisationTreeCommandDoubles.h"
#include "tests/client/contacts/RecordingFrameActions.h"

using buddytest::addFolder;
using buddytest::addMember;
using buddytest::dumpTree;
using buddytest::joined;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

const QString kAppName = QStringLiteral("Tessaly");

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Drags with the mouse as a user does: a press on an item, a move far
// enough to start the drag, a move to the point and the release there.
class TreeMouse {
public:
    explicit TreeMouse(CMyListTreeCtrl& tree) : m_tree(tree) {}

    QPoint globalOf(TreeItem item) const {
        const QRect rect = m_tree.GetItemTextRect(item);
        EXPECT_FALSE(rect.isEmpty()) << "the item is not shown";
        return m_tree.viewport()->mapToGlobal(rect.center());
    }
    // Stops after the move onto `to` when `release` is false.
    void drag(TreeItem item, const QPoint& to, Qt::KeyboardModifiers modifiers = {},
              bool release = true) {
        const QPoint start = globalOf(item);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, {});
        send(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2),
             Qt::NoButton, Qt::LeftButton, {});
        ASSERT_TRUE(m_tree.IsDragging());
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        if (release)
            send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void release(const QPoint& at) {
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {});
    }

private:
    void send(QEvent::Type type, const QPoint& global, Qt::MouseButton button,
              Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, QPointF(m_tree.viewport()->mapFromGlobal(global)), QPointF(global),
                          button, buttons, modifiers);
        QApplication::sendEvent(m_tree.viewport(), &event);
    }

    CMyListTreeCtrl& m_tree;
};

TreeItem userItemIn(CMyListTreeCtrl& tree, const QString& key, const QString& userId) {
    for (TreeItem item = tree.GetChildItem(tree.GetGroupItem(key)); item;
         item = tree.GetNextSiblingItem(item)) {
        const _tagTreeData* record = tree.GetItemData(item);
        if (tree.IsUserItem(item) && record && record->strID == userId)
            return item;
    }
    return 0;
}

}  // namespace

// The fixture's directory, shown with every group open.
class MyListTreeDragDropTest : public buddytest::BuddyTreeFixture {
protected:
    void SetUp() override {
        BuddyTreeFixture::SetUp();
        CQuarrowMessengerApp::Instance().SetAppName(kAppName);
        ASSERT_TRUE(tree.Rebuild());
        tree.setGeometry(50, 50, 260, 420);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        for (const char* key : {"1", "F1", "17", "M2", "M3"})
            tree.Expand(tree.GetGroupItem(QString::fromLatin1(key)), CCustomTreeCtrl::TVE_EXPAND);
    }
    void TearDown() override {
        tree.hide();
        BuddyTreeFixture::TearDown();
    }

    TreeItem userIn(const char* key, const char* userId) {
        return userItemIn(tree, QString::fromLatin1(key), QString::fromLatin1(userId));
    }
    TreeItem group(const char* key) { return tree.GetGroupItem(QString::fromLatin1(key)); }
    // The user's item in the group, or the group itself for no user.
    TreeItem dragged(const char* key, const char* userId) {
        return userId ? userIn(key, userId) : group(key);
    }
    static bool rowIn(const char* key, const char* userId) {
        return CDBEmulator::Instance().IsInMyFolder(QString::fromLatin1(key),
                                                    QString::fromLatin1(userId));
    }
    void dragOnto(TreeItem item, TreeItem onto, bool copy) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(onto);
        mouse.drag(item, mouse.globalOf(onto), copy ? Qt::ControlModifier : Qt::NoModifier);
    }
    // The tree as the directory's rows build it now.
    QStringList rebuiltFromRows() {
        CUserConfigurationAgent otherConfiguration;
        CMyListTreeCtrl other{otherConfiguration};
        EXPECT_TRUE(other.Rebuild());
        return dumpTree(other);
    }

    TreeMouse mouse{tree};
};

// ---- Refusals ----

TEST_F(MyListTreeDragDropTest, RefusedDropsSayWhyInOrderAndChangeNothing) {
    const struct {
        const char* name;
        const char* fromKey;
        const char* userId;  // null: the group itself
        const char* ontoKey;
        bool copy;
        const char* text;
    } cases[] = {
        {"a group is never copied", "M3", nullptr, "17", true, "그룹은 복사하실 수 없습니다."},
        {"the group copy is refused first", "M3", nullptr, "1", true,
         "그룹은 복사하실 수 없습니다."},
        {"no copy into the own department", "17", "x", "1", true,
         "[내부서]로는 복사하실 수 없습니다."},
        {"no move into the own department", "17", "x", "1", false,
         "[내부서]로는 이동하실 수 없습니다."},
        {"no copy into the favourites", "17", "x", "F1", true,
         "[즐겨찾기 그룹]으로는 복사하실 수 없습니다."},
        {"no move into the favourites", "17", "y", "F1", false,
         "[즐겨찾기 그룹]으로는 이동하실 수 없습니다."},
        {"the target is judged before the dragged user", "1", "a", "F1", false,
         "[즐겨찾기 그룹]으로는 이동하실 수 없습니다."},
        {"the own department's users do not move", "1", "a", "17", false,
         "[내부서] 사용자는 이동하실 수 없습니다."},
        {"nor does the own department", "1", nullptr, "M2", false,
         "[내부서] 사용자는 이동하실 수 없습니다."},
        {"the favourites' users do not move", "F1", "x", "M2", false,
         "[즐겨찾기 그룹] 사용자는 이동하실 수 없습니다."},
        {"a group never moves below itself", "M2", nullptr, "M3", false,
         "자신의 하위 그룹으로는 이동하실 수 없습니다."},
    };
    const QStringList before = dumpTree(tree);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype asked = prompt.requests().size();
        ASSERT_NO_FATAL_FAILURE(dragOnto(dragged(c.fromKey, c.userId), group(c.ontoKey), c.copy));
        const QList<platform::PromptRequest> requests = prompt.requests().mid(asked);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].text, utf8(c.text));
        EXPECT_EQ(requests[0].icon, PromptIcon::Error);
        EXPECT_EQ(requests[0].buttons, PromptButtons::Ok);
        EXPECT_EQ(requests[0].caption, kAppName);
        EXPECT_EQ(dumpTree(tree), before);
    }
    EXPECT_EQ(rebuiltFromRows(), before) << "no row changed";
}

TEST_F(MyListTreeDragDropTest, AGroupWithoutRecordTakesNobody) {
    const TreeItem empty =
        tree.InsertItem(QStringLiteral("빈 그룹 (0/0)"), 6, 6, nullptr, kTreeRoot, kInsertLast);
    const QStringList before = dumpTree(tree);
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        ASSERT_NO_FATAL_FAILURE(dragOnto(userIn("17", "y"), empty, copy));
        ASSERT_FALSE(prompt.requests().isEmpty());
        const platform::PromptRequest box = prompt.lastRequest();
        EXPECT_EQ(box.text,
                  copy ? utf8("사용자를 복사하는중에 오류가 발생하였습니다.\r\n사용자를 복사하실 "
                              "수 없습니다.")
                       : utf8("사용자를 이동하는중에 오류가 발생하였습니다.\r\n사용자를 이동하실 "
                              "수 없습니다."));
        EXPECT_EQ(box.icon, PromptIcon::Error);
    }
    EXPECT_EQ(prompt.requests().size(), 2);
    EXPECT_EQ(dumpTree(tree), before);
}

// ---- Drops that do nothing ----

TEST_F(MyListTreeDragDropTest, DropsOnTheirOwnGroupOrOnThemselvesDoNothingSilently) {
    const struct {
        const char* name;
        const char* fromKey;
        const char* userId;
        std::optional<std::pair<const char*, const char*>> ontoUser;
        const char* ontoKey;
        bool copy;
    } cases[] = {
        {"on another user of his group", "17", "y", std::pair{"17", "x"}, nullptr, false},
        {"copied on another user of his group", "17", "y", std::pair{"17", "x"}, nullptr, true},
        {"on the group he is in", "17", "x", std::nullopt, "17", false},
        {"a group on its parent", "M3", nullptr, std::nullopt, "M2", false},
        {"a group on itself", "17", nullptr, std::nullopt, "17", false},
    };
    const QStringList before = dumpTree(tree);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TreeItem onto =
            c.ontoUser ? userIn(c.ontoUser->first, c.ontoUser->second) : group(c.ontoKey);
        ASSERT_NO_FATAL_FAILURE(dragOnto(dragged(c.fromKey, c.userId), onto, c.copy));
        EXPECT_TRUE(prompt.requests().isEmpty());
        EXPECT_EQ(dumpTree(tree), before);
    }
    EXPECT_EQ(rebuiltFromRows(), before);
}

TEST_F(MyListTreeDragDropTest, AUserAlreadyInTheGroupIsOnlyNoticed) {
    const QStringList before = dumpTree(tree);
    ASSERT_NO_FATAL_FAILURE(dragOnto(userIn("17", "x"), group("M3"), true));
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests()[0].text,
              utf8("[이전] 그룹에 [사영] 사용자가 이미 추가되어 있습니다."));
    EXPECT_EQ(prompt.requests()[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompt.requests()[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(dumpTree(tree), before);
}

// ---- Confirmed drops ----

TEST_F(MyListTreeDragDropTest, ConfirmedDropsChangeTheItemsAndTheRows) {
    struct Where {
        const char* key;
        const char* userId;
        bool item;  // an item of the user in the group
        bool row;   // a my-folder row of the user in the group
    };
    const struct {
        const char* name;
        const char* fromKey;
        const char* userId;
        const char* ontoKey;
        bool copy;
        const char* question;
        std::vector<Where> after;
    } cases[] = {
        {"a user moves",
         "17",
         "y",
         "M2",
         false,
         "[자영] 사용자를 [프로젝트] 그룹으로 이동하시겠습니까?",
         {{"M2", "y", true, true}, {"17", "y", false, false}}},
        {"a user is copied between own groups",
         "17",
         "y",
         "M3",
         true,
         "[자영] 사용자를 [이전] 그룹으로 복사하시겠습니까?",
         {{"M3", "y", true, true}, {"17", "y", true, true}}},
        {"a user of the own department is copied",
         "1",
         "a",
         "M3",
         true,
         "[가영] 사용자를 [이전] 그룹으로 복사하시겠습니까?",
         {{"M3", "a", true, true}, {"1", "a", true, false}}},
        {"a favourite is copied",
         "F1",
         "a",
         "17",
         true,
         "[가영] 사용자를 [동료] 그룹으로 복사하시겠습니까?",
         {{"17", "a", true, true}, {"F1", "a", true, false}}},
        {"a group moves with its users",
         "M3",
         nullptr,
         "17",
         false,
         "[이전] 그룹을 [동료] 그룹으로 이동하시겠습니까?",
         {{"M3", "x", true, true}, {"M3", "b", true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The fixture's prompt lives through the cases.
        const qsizetype asked = prompt.requests().size();
        prompt.queueAnswer(PromptAnswer::Yes);
        ASSERT_NO_FATAL_FAILURE(dragOnto(dragged(c.fromKey, c.userId), group(c.ontoKey), c.copy));
        const QList<platform::PromptRequest> requests = prompt.requests().mid(asked);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].text, utf8(c.question));
        EXPECT_EQ(requests[0].icon, PromptIcon::Question);
        EXPECT_EQ(requests[0].buttons, PromptButtons::YesNo);
        EXPECT_EQ(requests[0].caption, kAppName);
        for (const Where& where : c.after) {
            SCOPED_TRACE(std::string(where.key) + "/" + where.userId);
            EXPECT_EQ(userIn(where.key, where.userId) != 0, where.item)
                << joined(dumpTree(tree)).toStdString();
            EXPECT_EQ(rowIn(where.key, where.userId), where.row);
        }
        EXPECT_EQ(rebuiltFromRows(), dumpTree(tree)) << "the tree is what the rows say";
    }
    // The moved group hangs below its target, in the rows too.
    EXPECT_EQ(tree.GetParentItem(group("M3")), group("17"));
    EXPECT_TRUE(rowIn("17", "M3"));
    EXPECT_FALSE(rowIn("M2", "M3"));
}

TEST_F(MyListTreeDragDropTest, AnswersOtherThanYesLeaveEverythingAsItWas) {
    const QStringList before = dumpTree(tree);
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Cancel}) {
        prompt.queueAnswer(answer);
        ASSERT_NO_FATAL_FAILURE(dragOnto(userIn("17", "y"), group("M2"), false));
        EXPECT_EQ(dumpTree(tree), before);
    }
    EXPECT_EQ(prompt.requests().size(), 2);
    EXPECT_EQ(rebuiltFromRows(), before);
}

// The tree may be built again while the question is open (the server's
// rebuild message): the answer finds the dragged item gone.
class PromptThatRebuilds : public platform::Prompt {
public:
    explicit PromptThatRebuilds(CMyListTreeCtrl& tree) : m_tree(tree) {}
    PromptAnswer ask(const platform::PromptRequest& request) override {
        requests.append(request);
        if (request.buttons != PromptButtons::YesNo)
            return PromptAnswer::Ok;
        m_tree.Rebuild();
        return PromptAnswer::Yes;
    }
    QList<platform::PromptRequest> requests;

private:
    CMyListTreeCtrl& m_tree;
};

TEST_F(MyListTreeDragDropTest, TheItemsAreReadAgainAfterTheAnswer) {
    PromptThatRebuilds rebuilding(tree);
    platform::setPrompt(&rebuilding);
    ASSERT_NO_FATAL_FAILURE(dragOnto(userIn("17", "y"), group("M2"), false));
    platform::setPrompt(&prompt);
    ASSERT_EQ(rebuilding.requests.size(), 2);
    EXPECT_EQ(rebuilding.requests[1].text,
              utf8("사용자를 이동하는중에 오류가 발생하였습니다.\r\n사용자를 이동하실 수 "
                   "없습니다."));
    EXPECT_EQ(rebuilding.requests[1].icon, PromptIcon::Error);
    EXPECT_TRUE(rowIn("17", "y"));
    EXPECT_FALSE(rowIn("M2", "y"));
}

// Past the tree's edge the pointer is over no item, even where rows hidden
// by the scrolling lie beyond it: nothing is aimed at, the dragged item
// stays selected and the tree does not scroll after the pointer.
TEST_F(MyListTreeDragDropTest, BeyondTheTreesEdgeTheDragAimsAtNoGroup) {
    tree.setGeometry(50, 50, 260, 110);
    QApplication::processEvents();
    QScrollBar& scroll = *tree.verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 0) << "rows must lie beyond the view";
    const struct {
        const char* name;
        bool scrolledToEnd;
        bool above;
    } cases[] = {
        {"below the tree, rows hidden below", false, false},
        {"above the tree, rows hidden above", true, true},
    };
    const QStringList before = dumpTree(tree);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll.setValue(c.scrolledToEnd ? scroll.maximum() : 0);
        const int scrolled = scroll.value();
        const QWidget& view = *tree.viewport();
        const TreeItem item = tree.HitTest(QPoint(40, view.height() / 2));
        ASSERT_TRUE(item);
        const QPoint outside = view.mapToGlobal(QPoint(40, c.above ? -20 : view.height() + 20));
        ASSERT_NO_FATAL_FAILURE(mouse.drag(item, outside, {}, false));
        EXPECT_EQ(tree.GetDropTargetItemNow(), 0u);
        EXPECT_EQ(tree.GetSelectedItem(), item);
        EXPECT_EQ(scroll.value(), scrolled);
        mouse.release(outside);
        EXPECT_FALSE(tree.IsDragging());
    }
    EXPECT_TRUE(prompt.requests().isEmpty());
    EXPECT_EQ(dumpTree(tree), before);
}

// ---- Out of the tree ----

TEST_F(MyListTreeDragDropTest, ChatViewsAndUserListsTakeAUserOrEveryUserBelowAGroup) {
    // A sub-group beside the users of a group: its users come after theirs.
    addFolder(QStringLiteral("S"), QStringLiteral("M3"), QStringLiteral("아래"));
    addMember(QStringLiteral("y"), QStringLiteral("S"));
    ASSERT_TRUE(tree.Rebuild());
    for (const char* key : {"17", "M2", "M3", "S"})
        tree.Expand(group(key), CCustomTreeCtrl::TVE_EXPAND);

    for (const QString& title :
         {CCustomTreeCtrl::kWhisperViewTitle, CCustomTreeCtrl::kUserListTitle}) {
        SCOPED_TRACE(title.toStdString());
        orgtreetest::DropWindow window(title);
        window.child.setWindowTitle(title);
        window.setGeometry(400, 50, 100, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint onWindow = window.child.mapToGlobal(QPoint(40, 40));

        ASSERT_NO_FATAL_FAILURE(mouse.drag(userIn("17", "y"), onWindow));
        ASSERT_NO_FATAL_FAILURE(mouse.drag(group("M2"), onWindow));
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[0].lParam, kDroppedUsersList);
        EXPECT_EQ(window.messages[0].ids, QStringList{"y"});
        EXPECT_EQ(window.messages[1].lParam, kDroppedUsersList);
        EXPECT_EQ(window.messages[1].ids, (QStringList{"b", "x", "y"}));
    }
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(MyListTreeDragDropTest, AGroupsUsersAreCollectedDepthFirstThroughItsSubGroups) {
    addFolder(QStringLiteral("S"), QStringLiteral("M3"), QStringLiteral("아래"));
    addMember(QStringLiteral("y"), QStringLiteral("S"));
    addFolder(QStringLiteral("T"), QStringLiteral("M2"), QStringLiteral("옆"));
    addMember(QStringLiteral("a"), QStringLiteral("T"));
    ASSERT_TRUE(tree.Rebuild());
    EXPECT_EQ(droppedUserIds(tree.CollectGroupUserRecords(group("M2"))),
              (QStringList{"b", "x", "y", "a"}));
    EXPECT_TRUE(tree.CollectGroupUserRecords(group("S")).size() == 1u);
}

class MyListTreeCallAgentTest : public MyListTreeDragDropTest {
protected:
    void SetUp() override {
        MyListTreeDragDropTest::SetUp();
        ASSERT_TRUE(busFolder.isValid());
        ASSERT_TRUE(ownBus.isListening());
        ASSERT_TRUE(agentBus.isListening());
        agentBus.acceptFromOtherPrograms({platform::WM_COPYDATA, UM_ADD_USERS});
        tree.SetProgramBus(&ownBus);
        agent.setGeometry(400, 50, 100, 100);
        agent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&agent));
    }
    void TearDown() override {
        tree.SetProgramBus(nullptr);
        MyListTreeDragDropTest::TearDown();
    }

    QPoint onAgent() { return agent.child.mapToGlobal(QPoint(40, 40)); }

    QTemporaryDir busFolder;
    QString folder = busFolder.path() + QStringLiteral("/run/");
    platform::ProgramBus ownBus{folder, QStringLiteral("client")};
    platform::ProgramBus agentBus{folder, QStringLiteral("agent")};
    orgtreetest::CallAgentWindow agent{agentBus};
};

TEST_F(MyListTreeCallAgentTest, AUserDroppedOnThePhoneConsoleIsCalledByIdAndName) {
    ASSERT_NO_FATAL_FAILURE(mouse.drag(userIn("17", "x"), onAgent(), {}, false));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    mouse.release(onAgent());
    ASSERT_EQ(agent.copies.size(), 1u);
    EXPECT_EQ(agent.copies[0].code, CD_DROP_CALL_ID);
    EXPECT_EQ(agent.copies[0].data, platform::Cp949Codec::encode(QStringLiteral("CALL_ID:x:사영")));
    EXPECT_EQ(agent.senders[0], std::uintptr_t(tree.handle().value()));
    EXPECT_TRUE(agent.others.empty());
}

TEST_F(MyListTreeCallAgentTest, ThePhoneConsoleTakesNoGroupUnlessItIsAUserList) {
    ASSERT_NO_FATAL_FAILURE(mouse.drag(group("17"), onAgent(), {}, false));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    mouse.release(onAgent());
    EXPECT_TRUE(agent.copies.empty());
    EXPECT_TRUE(agent.others.empty());

    agent.child.setWindowTitle(CCustomTreeCtrl::kUserListTitle);
    ASSERT_NO_FATAL_FAILURE(mouse.drag(group("17"), onAgent()));
    EXPECT_TRUE(agent.copies.empty());
    EXPECT_EQ(agent.others, std::vector<std::uint32_t>{UM_ADD_USERS});
}

// ---- Files from the desktop ----

TEST_F(MyListTreeDragDropTest, FilesDroppedOnAUserOpenAFileWindowForHimWithThem) {
    clienttest::RecordingFrameActions actions;
    tree.SetMainFrameActions(&actions);
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QStringList paths{files.filePath(QStringLiteral("a.txt")),
                            files.filePath(QStringLiteral("b.png"))};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1])});
    const QPoint at = tree.viewport()->mapFromGlobal(mouse.globalOf(userIn("17", "x")));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
    QApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
    QApplication::sendEvent(tree.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
    QApplication::sendEvent(tree.viewport(), &drop);
    tree.SetMainFrameActions(nullptr);

    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("SendFileToUsers [x]")});
    ASSERT_EQ(actions.windows.size(), 1u);
    EXPECT_EQ(actions.windows[0]->kind(), ComposeWindow::Kind::File);
    EXPECT_EQ(actions.windows[0]->addedFiles, std::vector<QStringList>{paths});
}

// ---- Against the messenger server ----

class MyListTreeDragDropServerTest : public clienttest::BuddyTreeLoginTest {
protected:
    void SetUp() override {
        platform::setPrompt(&prompt);
        CQuarrowMessengerApp::Instance().SetAppName(kAppName);
        SetUpBuddyLogin(tree.handle());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(logIn(QStringLiteral("kimmj")));
        session = server->sessionOfUser(QStringLiteral("kimmj"));
        ASSERT_GE(session, 0);
        tree.setGeometry(50, 50, 260, 520);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        for (const char* key : {"F1", "M1", "M2", "M3", "17"})
            tree.Expand(tree.GetGroupItem(QString::fromLatin1(key)), CCustomTreeCtrl::TVE_EXPAND);
    }
    void TearDown() override {
        agent.Stop();
        TearDownLocalServer();
        platform::setPrompt(nullptr);
    }

    QByteArrayList buddyPacketsAfter(int count) {
        const QByteArrayList commands = {"UserAdd",  "UserDel",  "UserMove",
                                         "GroupAdd", "GroupMod", "GroupDel"};
        (void)QTest::qWaitFor(
            [&] { return server->packetsReceived(session, commands).size() >= count; }, kWaitMs);
        return server->packetsReceived(session, commands);
    }
    TreeItem userIn(const char* key, const char* userId) {
        return userItemIn(tree, QString::fromLatin1(key), QString::fromLatin1(userId));
    }
    TreeItem group(const char* key) { return tree.GetGroupItem(QString::fromLatin1(key)); }
    void dragOnto(TreeItem item, TreeItem onto, bool copy) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(onto);
        prompt.queueAnswer(PromptAnswer::Yes);
        mouse.drag(item, mouse.globalOf(onto), copy ? Qt::ControlModifier : Qt::NoModifier);
    }

    platform::ScriptedPrompt prompt;
    CUserConfigurationAgent configuration;
    CMyListTreeCtrl tree{configuration};
    TreeMouse mouse{tree};
    int session = -1;
};

TEST_F(MyListTreeDragDropServerTest, DropsTellTheServerAndTheNextLoginShowsThem) {
    ASSERT_NO_FATAL_FAILURE(dragOnto(userIn("M1", "choiyj"), group("17"), false));
    ASSERT_NO_FATAL_FAILURE(dragOnto(userIn("F1", "jungdh"), group("M3"), true));
    ASSERT_NO_FATAL_FAILURE(dragOnto(group("M3"), group("17"), false));
    EXPECT_EQ(prompt.pendingAnswers(), 0);

    const QByteArrayList expected = {
        "UserMove\tchoiyj\tM1\t17\f",
        platform::Cp949Codec::encode(QStringLiteral(
            "UserAdd\tjungdh\tM3\t정도현#팀장#메신저개발팀#내선 2101#010-1234-2101\f")),
        // A group moves with its key in the user's place.
        "UserMove\tM3\tM2\t17\f",
    };
    EXPECT_EQ(buddyPacketsAfter(expected.size()), expected);

    ASSERT_TRUE(logIn(QStringLiteral("kimmj")));
    EXPECT_TRUE(userIn("17", "choiyj"));
    EXPECT_FALSE(userIn("M1", "choiyj"));
    EXPECT_TRUE(userIn("M3", "jungdh"));
    EXPECT_TRUE(userIn("F1", "jungdh"));
    EXPECT_EQ(tree.GetParentItem(group("M3")), group("17"));
}
