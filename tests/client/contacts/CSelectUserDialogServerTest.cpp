// The user picker logged in to the local messenger server: the requests it
// sends, the department answers and search ends the link hands it, and its
// answer to another program through the program bus.

#include <optional>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CSelectUserDialog.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/ProgramBus.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/contacts/BuddyTreeLoginTest.h"
#include "tests/client/contacts/SelectUserTestSupport.h"
#include "tests/platform/TestThreads.h"
#include "tests/support/JsonLines.h"

namespace {

using namespace pickertest;

class CSelectUserDialogServerTest : public clienttest::BuddyTreeLoginTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(QFile::link(platform::Folders::programFolder() + QStringLiteral("Skins"),
                                data.filePath(QStringLiteral("Skins"))));
        ASSERT_NO_FATAL_FAILURE(SetUpBuddyLogin(platform::WindowHandle()));
        platform::setPrompt(&prompt);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        CSelectUserDialog::SetStatusImageList(numberedStateImages());
        ASSERT_TRUE(logIn(QStringLiteral("kimmj")));
        session = server->sessionOfUser(QStringLiteral("kimmj"));
        ASSERT_GE(session, 0);
        SelectUserDialogRequest request;
        request.target = opener.registration.handle();
        request.titleSuffix = QStringLiteral("대화창");
        request.configFilePath = configPath;
        ASSERT_TRUE(OpenSelectUserDialog(picker, request));
    }

    void TearDown() override {
        delete picker.data();
        CSelectUserDialog::SetStatusImageList({});
        platform::setPrompt(nullptr);
        TearDownLocalServer();
    }

    QByteArray handleText() const { return picker->handle().toText().toLatin1(); }

    // The packets of a command that name the picker, as the server has them
    // so far: a marker sent through the link now arrives after everything
    // sent before.
    QByteArrayList packetsSoFar(const QByteArray& command) {
        const QByteArray marker = "UDT\tkimmj\tmarker" + QByteArray::number(++markers) + "\f";
        EXPECT_TRUE(agent.Send(QString::fromLatin1(marker)));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server->packetsReceived(session, {"UDT"}).contains(marker); }, kWaitMs));
        QByteArrayList picker;
        for (const QByteArray& packet : server->packetsReceived(session, {command}))
            if (packet.contains('\t' + handleText() + '\f'))
                picker.append(packet);
        return picker;
    }

    QTreeWidgetItem* organization(const char* label) {
        return findItem(picker->OrganizationTree(), QString::fromUtf8(label));
    }

    // Expands a department and waits until its answer replaced the placeholder.
    void expand(const char* label) {
        QTreeWidgetItem* item = organization(label);
        ASSERT_TRUE(item) << label;
        item->setExpanded(true);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return item->childCount() == 0 ||
                       item->child(0)->text(0) != QStringLiteral("불러들이는 중...");
            },
            kWaitMs))
            << label;
    }

    Lines listIds() const {
        Lines ids;
        for (int index = 0; index < picker->UserList().topLevelItemCount(); ++index)
            ids.push_back(picker->UserList().topLevelItem(index)->text(2).toStdString());
        return ids;
    }

    void search(int kind, const char* word) {
        picker->SearchKind().setCurrentIndex(kind);
        picker->SearchEdit().setText(QString::fromUtf8(word));
        picker->OnSearch();
    }

    int session = -1;
    int markers = 0;
    platform::ScriptedPrompt prompt;
    PickedUsersWindow opener;
    QPointer<CSelectUserDialog> picker;
};

TEST_F(CSelectUserDialogServerTest, ExpandingAndSelectingDepartmentsAskTheServerAndListItsAnswer) {
    const Lines top = {"경영지원본부@6",       "  불러들이는 중...@6", "개발본부@6",
                       "  불러들이는 중...@6", "영업본부@6",           "  불러들이는 중...@6",
                       "숨은 부서@6",          "  불러들이는 중...@6"};
    EXPECT_EQ(treeLines(picker->OrganizationTree()), top);
    ASSERT_NO_FATAL_FAILURE(expand("경영지원본부"));
    EXPECT_EQ(treeLines(picker->OrganizationTree())[1], "  인사팀@6");
    EXPECT_EQ(packetsSoFar("USR"), QByteArrayList{"USR\tD100\t" + handleText() + "\f"})
        << "one request, with the picker as the answer's window";

    picker->OrganizationTree().setCurrentItem(organization("인사팀"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return picker->UserList().topLevelItemCount() == 3; }, kWaitMs));
    EXPECT_EQ(listIds(), (Lines{"kimmj", "leesy", "ohjs"}));
    EXPECT_EQ(rowText(*picker->UserList().topLevelItem(1)).toStdString(),
              "이서연 대리 (인사팀/내선 1102)|인사팀|leesy")
        << "the name as the search tab shows it";
    EXPECT_EQ(packetsSoFar("USR").last(), "USR\tD110\t" + handleText() + "\f");
    EXPECT_TRUE(picker->PendingDepartments().isEmpty()) << "a selection waits for nothing";
}

TEST_F(CSelectUserDialogServerTest, AnEmptyDepartmentLosesItsPlaceholderWhenTheAnswerComes) {
    ASSERT_NO_FATAL_FAILURE(expand("영업본부"));
    QTreeWidgetItem* empty = organization("해외영업팀");
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->childCount(), 1);
    ASSERT_NO_FATAL_FAILURE(expand("해외영업팀"));
    EXPECT_EQ(empty->childCount(), 0);
    ASSERT_NO_FATAL_FAILURE(expand("개발본부"));
    ASSERT_NO_FATAL_FAILURE(expand("메신저개발팀"));
    EXPECT_TRUE(organization("서버파트"));
    EXPECT_TRUE(organization("클라이언트파트"));
}

TEST_F(CSelectUserDialogServerTest, ASearchGoesOutWithTheWindowAndItsEndListsTheMatches) {
    search(0, "민준");
    EXPECT_TRUE(picker->IsSearchPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->IsSearchPending(); }, kWaitMs));
    EXPECT_EQ(listIds(), Lines{"kimmj"});
    EXPECT_EQ(packetsSoFar("USEARCH"),
              QByteArrayList{"USEARCH\t0\t" + platform::Cp949Codec::encode(QStringLiteral("민준")) +
                             '\t' + handleText() + '\f'});
    EXPECT_TRUE(picker->SearchEdit().isEnabled());

    search(1, "인사");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->IsSearchPending(); }, kWaitMs));
    EXPECT_EQ(listIds(), (Lines{"kimmj", "leesy", "ohjs"}));
    EXPECT_EQ(packetsSoFar("USEARCH").last(),
              "USEARCH\t1\t" + platform::Cp949Codec::encode(QStringLiteral("인사")) + '\t' +
                  handleText() + '\f');

    const qsizetype sent = packetsSoFar("USEARCH").size();
    search(0, "민");
    EXPECT_EQ(packetsSoFar("USEARCH").size(), sent) << "a one-syllable word is not sent";
    ASSERT_FALSE(prompt.requests().isEmpty());
    EXPECT_EQ(prompt.requests().last().text,
              QStringLiteral("검색어는 최소 두자 이상이어야 합니다."));
}

TEST_F(CSelectUserDialogServerTest, ADepartmentSelectedDuringASearchWinsOverTheSearchEnd) {
    ASSERT_NO_FATAL_FAILURE(expand("경영지원본부"));
    server->setSearchEndWithheld(true, session);
    search(0, "민준");
    ASSERT_TRUE(picker->IsSearchPending());
    picker->OrganizationTree().setCurrentItem(organization("재무팀"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return picker->UserList().topLevelItemCount() == 2; }, kWaitMs));
    EXPECT_FALSE(picker->IsSearchPending()) << "the department's listing ended the search";
    EXPECT_EQ(listIds(), (Lines{"parkjh", "choiyj"}));
    ASSERT_TRUE(server->sendSearchEnd(session));
    // A department answer after the search end tells that the end was handled.
    ASSERT_NO_FATAL_FAILURE(expand("영업본부"));
    EXPECT_EQ(listIds(), (Lines{"parkjh", "choiyj"}));
    EXPECT_TRUE(picker->SearchEdit().isEnabled());
    EXPECT_TRUE(picker->SearchKind().isEnabled());
}

TEST_F(CSelectUserDialogServerTest, WithoutItsEndASearchStopsAfterTheTimeOutAndNothingWaitsForIt) {
    server->setSearchEndWithheld(true, session);
    search(0, "민준");
    ASSERT_TRUE(picker->IsSearchPending());
    timers.advance(CSelectUserDialog::kSearchEndTimeoutMs - 1);
    EXPECT_TRUE(picker->IsSearchPending());
    EXPECT_FALSE(picker->SearchEdit().isEnabled());
    timers.advance(1);
    EXPECT_FALSE(picker->IsSearchPending());
    EXPECT_TRUE(picker->SearchEdit().isEnabled());
    EXPECT_TRUE(picker->SearchKind().isEnabled());
    EXPECT_TRUE(picker->SearchButton().isEnabled()) << "the word is still there";
    EXPECT_EQ(picker->UserList().viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(agent.TakeSearchRequest(picker->handle().toText())) << "a late end is nobody's";

    // The next search is timed afresh and its end lists the matches.
    server->setSearchEndWithheld(false, session);
    search(0, "민준");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->IsSearchPending(); }, kWaitMs));
    EXPECT_EQ(listIds(), Lines{"kimmj"});
}

TEST_F(CSelectUserDialogServerTest, ASearchThatCannotGoOutLeavesThePickerReadyToSearch) {
    struct Case {
        const char* name;
        const char* word;
        bool linkDown;
    };
    const Case cases[] = {
        {"a TAB in the word", "민\t준", false},
        {"the link is down", "민준", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.linkDown)
            agent.Stop();
        search(0, c.word);
        EXPECT_FALSE(picker->IsSearchPending());
        EXPECT_TRUE(picker->SearchEdit().isEnabled());
        EXPECT_TRUE(picker->SearchKind().isEnabled());
        EXPECT_TRUE(picker->SearchButton().isEnabled());
        EXPECT_EQ(picker->UserList().viewport()->cursor().shape(), Qt::ArrowCursor);
        EXPECT_FALSE(agent.TakeSearchRequest(picker->handle().toText()));
        EXPECT_TRUE(prompt.requests().isEmpty());
    }
}

TEST_F(CSelectUserDialogServerTest,
       APickerGoneWhileItsAnswersAreUnderWayGetsThemNotAndHoldsUpNobody) {
    server->setSearchEndWithheld(true, session);
    search(0, "민준");
    ASSERT_TRUE(picker->IsSearchPending());
    organization("경영지원본부")->setExpanded(true);
    ASSERT_EQ(picker->PendingDepartments(), QStringList{QStringLiteral("D100")});
    // An answer already on its way to the picker's thread when it goes.
    _tagTreeData department;
    ASSERT_TRUE(CDBEmulator::Instance().GetUserInfoAtOrganization("D100", department));
    std::optional<std::intptr_t> queued;
    ASSERT_TRUE(platform::MessageDispatcher::instance().sendMessageCallback(
        picker->handle(), UM_SEARCH_USER_RESULT_PICKER,
        reinterpret_cast<std::uintptr_t>(&department), 0,
        [&](std::intptr_t result) { queued = result; }));
    delete picker.data();
    // The server may not have read the search yet: its end is sent once it has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->sendSearchEnd(session); }, kWaitMs));
    // The link handles what comes after the department's answer and the
    // search end: neither waited on the picker.
    server->pushPresence(QStringLiteral("leesy"), 3);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return CDBEmulator::Instance().GetKnownUserState(QStringLiteral("leesy")) == 3; },
        kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return queued.has_value(); }, kWaitMs));
    EXPECT_EQ(queued.value_or(-1), 0);
}

TEST_F(CSelectUserDialogServerTest, APresenceChangeOfAListedUserRedrawsHisIcon) {
    ASSERT_NO_FATAL_FAILURE(expand("경영지원본부"));
    picker->OrganizationTree().setCurrentItem(organization("인사팀"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return picker->UserList().topLevelItemCount() == 3; }, kWaitMs));
    QTreeWidgetItem* leesy = picker->UserList().topLevelItem(1);
    ASSERT_EQ(imageIndex(leesy->icon(0)), 0);
    server->pushPresence(QStringLiteral("leesy"), 3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return CDBEmulator::Instance().GetKnownUserState(QStringLiteral("leesy")) == 3; },
        kWaitMs));
    ASSERT_TRUE(platform::postMessage(picker->handle(), UM_USER_STATUS_CHANGED, 0, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return imageIndex(leesy->icon(0)) == 3; }, kWaitMs));
}

// Another program's window, reached through the bus: the stand-in for a
// sibling program records what it is sent.
class SelectUserOtherProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(bus.isListening());
        bus.installAsRouter();
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.SetFetchPause([](std::chrono::milliseconds) {});
        directory.AddOrganization("D1", "0", "", "7", "개;발부", "1");
        directory.AddOrganization("a", "D1", "", "1", "김:가람#과장", "2", "10", "");
        directory.AddOrganization("b", "D1", "", "1", "이보람", "1", "10", "");
        QFile control(dir.filePath(QStringLiteral("stub.control")));
        ASSERT_TRUE(control.open(QIODevice::WriteOnly));
        control.write(QStringLiteral("log=%1\nbus=%2\nclass=LettanyWindow\ncaption=주소록\n")
                          .arg(logPath, busFolder)
                          .toUtf8());
        control.close();
        stub.start(QStringLiteral(TESSALY_STUB_SIBLING), {"--control", control.fileName()});
        ASSERT_TRUE(stub.waitForStarted(platform::test::kBoundMs));
        ASSERT_TRUE(platform::test::pollUntil([&] { return !records("ready").isEmpty(); }));
        stubWindow = platform::WindowHandle::fromWide(
            quint64(records("ready").first().value("ready").toInteger()));
        ASSERT_TRUE(stubWindow);
    }

    void TearDown() override {
        delete picker.data();
        if (stub.state() != QProcess::NotRunning) {
            stub.kill();
            stub.waitForFinished(platform::test::kBoundMs);
        }
        platform::MessageDispatcher::instance().setRemoteRouter(nullptr);
        CDBEmulator::Instance().SetFetchPause(nullptr);
        CDBEmulator::Instance().Clear();
    }

    QList<QJsonObject> records(const char* key) const {
        return testsupport::jsonRecordsWith(logPath, key);
    }

    QTemporaryDir dir;
    QString busFolder = dir.filePath(QStringLiteral("run"));
    QString logPath = dir.filePath(QStringLiteral("stub.log"));
    platform::ProgramBus bus{busFolder, QStringLiteral("client")};
    QProcess stub;
    platform::WindowHandle stubWindow;
    QPointer<CSelectUserDialog> picker;
};

TEST_F(SelectUserOtherProgramTest, ThePickedUsersCrossTheBusAsNameIdDepartmentText) {
    SelectUserDialogRequest request;
    request.target = stubWindow;
    request.titleSuffix = QStringLiteral("주소록");
    request.forOtherProgram = true;
    request.configFilePath = dir.filePath(QStringLiteral("Messenger.Config"));
    ASSERT_TRUE(OpenSelectUserDialog(picker, request));
    picker->OrganizationTree().setCurrentItem(picker->OrganizationTree().topLevelItem(0));
    _tagTreeData department;
    ASSERT_TRUE(CDBEmulator::Instance().GetUserInfoAtOrganization("D1", department));
    picker->handleMessage(UM_SEARCH_USER_RESULT_PICKER,
                          reinterpret_cast<std::uintptr_t>(&department), 0);
    ASSERT_EQ(picker->UserList().topLevelItemCount(), 2);
    picker->OnSelectAll();
    picker->OnAddUser();
    const QList<QJsonObject> messages = records("message");
    ASSERT_EQ(messages.size(), 1) << "sent, so it was handled before the call returned";
    const QJsonObject& message = messages.first();
    EXPECT_EQ(message.value("message").toInteger(), qint64(platform::WM_COPYDATA));
    EXPECT_EQ(message.value("code").toInteger(), qint64(CD_PICKED_USERS));
    EXPECT_EQ(message.value("wParam").toInteger(), qint64(picker->handle().value()));
    const QByteArray expected = platform::Cp949Codec::encode(
        FormatUserDisplayName(QStringLiteral("이보람")) + QStringLiteral(":b:개발부;") +
        FormatUserDisplayName(QStringLiteral("김:가람#과장")) + QStringLiteral(":a:개발부;"));
    EXPECT_EQ(QByteArray::fromHex(message.value("data").toString().toLatin1()), expected);
}

}  // namespace
