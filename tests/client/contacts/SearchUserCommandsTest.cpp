// The search tab's user commands on a selection: what reaches the main
// frame, what is refused with which box, and adding users to a buddy group.
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/contacts/ContactMenus.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/SearchUserCommands.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/contacts/BuddyTreeFixture.h"
#include "tests/client/contacts/RecordingFrameActions.h"

using namespace contact_command;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

const SearchSelectedRow kKim{QStringLiteral("kim"), QStringLiteral("김철수"), 1};
const SearchSelectedRow kLee{QStringLiteral("lee"), QStringLiteral("이영희"), 2};
const SearchSelectedRow kPark{QStringLiteral("park"), QStringLiteral("박영수"), 0};
const SearchSelectedRow kNoId{QString(), QStringLiteral("이름만"), 1};

struct Shown {
    QString text;
    PromptIcon icon;
};

struct CommandCase {
    const char* name;
    std::uintptr_t command;
    std::vector<SearchSelectedRow> rows;
    bool useSms;
    QStringList calls;
    std::vector<Shown> shown;
};

class SearchUserCommandsTest : public ::testing::TestWithParam<CommandCase> {
protected:
    void SetUp() override {
        CDBEmulator::Instance().Clear();
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        platform::setPrompt(&prompt);
        commands.SetTargets({&frame, nullptr, nullptr});
    }
    void TearDown() override {
        platform::setPrompt(nullptr);
        CDBEmulator::Instance().Clear();
    }

    platform::ScriptedPrompt prompt;
    clienttest::RecordingFrameActions frame;
    SearchUserCommands commands;
};

TEST_P(SearchUserCommandsTest, ReachesTheFrameOrRefuses) {
    const CommandCase& c = GetParam();
    if (c.useSms)
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_SMS:Y"));
    EXPECT_TRUE(commands.Run(c.command, c.rows));
    EXPECT_EQ(frame.calls, c.calls);
    const QList<platform::PromptRequest> requests = prompt.requests();
    ASSERT_EQ(requests.size(), qsizetype(c.shown.size()));
    for (qsizetype i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].text, c.shown[std::size_t(i)].text);
        EXPECT_EQ(requests[i].icon, c.shown[std::size_t(i)].icon);
        EXPECT_EQ(requests[i].caption, QStringLiteral("Tessaly"));
        EXPECT_EQ(requests[i].buttons, PromptButtons::Ok);
    }
}

const QString kOneOffline = QStringLiteral("박영수님은 오프라인입니다.");
const QString kSomeOffline =
    QStringLiteral("선택하신 사용자중에 오프라인 상태의 사용자가 있습니다.");
const QString kOnlyOne = QStringLiteral("한 사람을 선택해 주시기 바랍니다.");

INSTANTIATE_TEST_SUITE_P(
    Commands, SearchUserCommandsTest,
    ::testing::Values(
        CommandCase{"ChatWithOne", Chat, {kKim}, false, {"StartWhisper [kim]"}, {}},
        CommandCase{"ChatWithTwo", Chat, {kKim, kLee}, false, {"StartWhisper [kim,lee]"}, {}},
        CommandCase{
            "ChatWithOneOffline", Chat, {kPark}, false, {}, {{kOneOffline, PromptIcon::Warning}}},
        CommandCase{"ChatWithAnOfflineAmongOthers",
                    Chat,
                    {kKim, kPark},
                    false,
                    {},
                    {{kSomeOffline, PromptIcon::Warning}}},
        CommandCase{"ChatWithNobody", Chat, {}, false, {}, {}},
        CommandCase{"Video", VideoChat, {kKim}, false, {"StartWhisperCommand [kim] 10"}, {}},
        CommandCase{"Voice", VoiceChat, {kLee}, false, {"StartWhisperCommand [lee] 11"}, {}},
        CommandCase{
            "RemoteControl", RemoteControl, {kKim}, false, {"StartWhisperCommand [kim] 17"}, {}},
        CommandCase{"VideoWithTwo", VideoChat, {kKim, kLee}, false, {}, {}},
        CommandCase{"VoiceWithOneOffline", VoiceChat, {kPark}, false, {}, {}},
        CommandCase{"RemoteControlWithNobody", RemoteControl, {}, false, {}, {}},
        CommandCase{"NoteToAnOfflineUserToo",
                    Note,
                    {kKim, kPark},
                    false,
                    {"SendMessageToUsers [kim,park]"},
                    {}},
        CommandCase{"FileToTwo", File, {kKim, kLee}, false, {"SendFileToUsers [kim,lee]"}, {}},
        CommandCase{"NoteToNobody", Note, {}, false, {}, {}},
        CommandCase{"UserInfoOfOne", UserInfo, {kPark}, false, {"ShowUserInfo [park]"}, {}},
        CommandCase{"UserInfoOfTwo", UserInfo, {kKim, kLee}, false, {}, {}},
        CommandCase{"SmsWhenTheServerAllowsIt",
                    Sms,
                    {kKim, kLee},
                    true,
                    {"SendSmsIfAvailable [kim,lee] 1"},
                    {}},
        CommandCase{"SmsWithoutTheServersLeave", Sms, {kKim}, false, {}, {}},
        CommandCase{"PastConversationsOfOne",
                    PastConversations,
                    {kLee},
                    false,
                    {"SendVoiceMailToUser [lee]"},
                    {}},
        CommandCase{"PastConversationsOfTwo", PastConversations, {kKim, kLee}, false, {}, {}},
        CommandCase{"OfficeCall", CallOffice, {kKim}, false, {"CallOfficePhone [kim]"}, {}},
        CommandCase{"MobileCall", CallMobile, {kPark}, false, {"CallMobilePhone [park]"}, {}},
        CommandCase{
            "OfficeTransfer", TransferOffice, {kLee}, false, {"TransferToOfficePhone [lee]"}, {}},
        CommandCase{
            "MobileTransfer", TransferMobile, {kKim}, false, {"TransferToMobilePhone [kim]"}, {}},
        CommandCase{
            "CallOfTwo", CallOffice, {kKim, kLee}, false, {}, {{kOnlyOne, PromptIcon::Error}}},
        CommandCase{"TransferOfTwo",
                    TransferMobile,
                    {kKim, kLee},
                    false,
                    {},
                    {{kOnlyOne, PromptIcon::Error}}},
        CommandCase{"CallOfNobody", CallMobile, {}, false, {}, {}},
        CommandCase{"CallOfARowWithoutId", CallOffice, {kNoId}, false, {}, {}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(SearchUserCommandTable, OnlyItsOwnCommandsAreTaken) {
    SearchUserCommands commands;
    clienttest::RecordingFrameActions frame;
    commands.SetTargets({&frame, nullptr, nullptr});
    for (std::uintptr_t other : {DeleteGroup, GroupMessage, SortDefault, std::uintptr_t(21034)}) {
        EXPECT_FALSE(SearchUserCommands::IsUserCommand(other)) << other;
        EXPECT_FALSE(commands.Run(other, {kKim})) << other;
    }
    EXPECT_TRUE(frame.calls.isEmpty());
}

TEST(SearchUserCommandTable, WithoutAFrameNothingIsStarted) {
    platform::ScriptedPrompt prompt;
    platform::setPrompt(&prompt);
    SearchUserCommands commands;
    for (std::uintptr_t command : {Chat, Note, File, UserInfo, CallOffice, VideoChat})
        EXPECT_TRUE(commands.Run(command, {kKim})) << command;
    EXPECT_TRUE(prompt.requests().isEmpty());
    platform::setPrompt(nullptr);
}

TEST(SearchUserCommandTable, DoubleClickRunsTheSettingsCommand) {
    const struct {
        const char* action;
        bool useSms;
        std::uintptr_t command;
    } cases[] = {
        {"", false, Chat},        {"C", false, Chat}, {"M", false, Note},
        {"F", true, File},        {"S", true, Sms},   {"S", false, 0},
        {"P", false, CallOffice}, {"m", false, Chat}, {"X", true, Chat},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchUserCommands::DoubleClickCommand(QString::fromLatin1(c.action), c.useSms),
                  c.command)
            << c.action << " " << c.useSms;
    }
}

// Adding to a buddy group, against the buddy tree of the fixture: "내부서"
// (key 1), "동료" (key 17, holding y and x), "프로젝트" > "이전".
class ChosenGroup final : public GroupDialogs {
public:
    std::optional<std::uint32_t> ChooseGroup(PickerMode mode, const QStringList& ids) override {
        modes.push_back(mode);
        asked.append(ids.join(u','));
        return answer;
    }
    std::optional<SendOptions> AskSendOptions(bool) override { return std::nullopt; }

    std::optional<std::uint32_t> answer;
    std::vector<PickerMode> modes;
    QStringList asked;
};

class SearchAddToMyListTest : public buddytest::BuddyTreeFixture {
protected:
    void SetUp() override {
        BuddyTreeFixture::SetUp();
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        ASSERT_TRUE(tree.Rebuild());
        commands.SetTargets({&frame, &dialogs, &tree});
    }
    // The ids the group of the key shows, in tree order.
    QStringList membersOf(const QString& key) {
        QStringList ids;
        for (TreeItem item = tree.GetChildItem(tree.GetGroupItem(key)); item;
             item = tree.GetNextSiblingItem(item)) {
            if (const _tagTreeData* record = tree.GetItemData(item);
                record && tree.IsUserItem(item))
                ids.append(record->strID);
        }
        ids.sort();
        return ids;
    }

    ChosenGroup dialogs;
    clienttest::RecordingFrameActions frame;
    SearchUserCommands commands;
};

SearchSelectedRow row(const char* id, const char* name) {
    return {QString::fromLatin1(id), QString::fromUtf8(name), 1};
}

TEST_F(SearchAddToMyListTest, ThreeUsersOfWhomOneIsInTheGroupAddTheTwoAfterTheLongQuestion) {
    dialogs.answer = 17;
    prompt.queueAnswer(PromptAnswer::Yes);
    ASSERT_TRUE(commands.Run(AddToMyList, {row("a", "가영"), row("y", "자영"), row("c", "다영")}));
    EXPECT_EQ(dialogs.asked, QStringList{"a,y,c"});
    ASSERT_EQ(dialogs.modes.size(), 1u);
    EXPECT_EQ(dialogs.modes[0], GroupDialogs::PickerMode::Add);
    const QList<platform::PromptRequest> requests = prompt.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(
        requests[0].text,
        QStringLiteral("해당 그룹에 이미 등록되어 있는 사용자를 제외한 모든 사용자를 [동료]에 "
                       "추가하시겠습니까?\r\n\r\n해당 그룹에 새로 등록할 사용자\r\n"
                       "   [ 가영, 다영 ]\r\n\r\n해당 그룹에 이미 등록되어 있는 사용자\r\n"
                       "   [ 자영 ]"));
    EXPECT_EQ(requests[0].icon, PromptIcon::Question);
    EXPECT_EQ(requests[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(membersOf(QStringLiteral("17")), (QStringList{"a", "c", "x", "y"}));
}

TEST_F(SearchAddToMyListTest, TheQuestionFitsTheUsersAndNoAddsNothing) {
    const struct {
        const char* name;
        std::uint32_t key;
        std::vector<SearchSelectedRow> rows;
        const char* question;
    } cases[] = {
        {"one", 17, {row("a", "가영")}, "선택하신 사용자를 [동료]에 추가하시겠습니까?"},
        {"two",
         17,
         {row("a", "가영"), row("w", "아영")},
         "선택하신 모든 사용자를 [동료]에 추가하시겠습니까?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = prompt.requests().size();
        dialogs.answer = c.key;
        prompt.queueAnswer(PromptAnswer::No);
        ASSERT_TRUE(commands.Run(AddToMyList, c.rows));
        ASSERT_EQ(prompt.requests().size(), before + 1);
        EXPECT_EQ(prompt.requests().last().text, QString::fromUtf8(c.question));
        EXPECT_EQ(membersOf(QStringLiteral("17")), (QStringList{"x", "y"}));
    }
}

TEST_F(SearchAddToMyListTest, RefusalsComeInOrder) {
    const struct {
        const char* name;
        std::optional<std::uint32_t> key;
        std::vector<SearchSelectedRow> rows;
        const char* refusal;  // nullptr: no box
    } cases[] = {
        {"cancelled", std::nullopt, {row("a", "가영")}, nullptr},
        {"own department", 1, {row("a", "가영")}, "[내부서]에는 사용자를 추가하실 수 없습니다."},
        {"all there already",
         17,
         {row("x", "사영"), row("y", "자영")},
         "해당 그룹에 이미 등록되어 있는 사용자(들)입니다.\r\n"
         "사용자를 내목록에 추가하는 작업이 실패하였습니다."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = prompt.requests().size();
        dialogs.answer = c.key;
        ASSERT_TRUE(commands.Run(AddToMyList, c.rows));
        if (c.refusal) {
            ASSERT_EQ(prompt.requests().size(), before + 1);
            EXPECT_EQ(prompt.requests().last().text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(prompt.requests().last().icon, PromptIcon::Error);
        } else {
            EXPECT_EQ(prompt.requests().size(), before);
        }
    }
    EXPECT_EQ(membersOf(QStringLiteral("17")), (QStringList{"x", "y"}));
}

TEST_F(SearchAddToMyListTest, WithoutTheGroupDialogsNothingIsAsked) {
    commands.SetTargets({&frame, nullptr, &tree});
    ASSERT_TRUE(commands.Run(AddToMyList, {row("a", "가영")}));
    commands.SetTargets({&frame, &dialogs, nullptr});
    ASSERT_TRUE(commands.Run(AddToMyList, {row("a", "가영")}));
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(prompt.requests().isEmpty());
    EXPECT_TRUE(frame.calls.isEmpty());
}

}  // namespace
