#include <vector>

#include <gtest/gtest.h>

#include "platform/ScriptedPrompt.h"

using platform::prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;
using platform::PromptRequest;
using platform::ScriptedPrompt;
using platform::setPrompt;

namespace {

PromptRequest duplicateRunQuestion() {
    PromptRequest request;
    request.caption = "중복 실행";
    request.text =
        "기존에 실행중인 메신저가 있습니다.\r\n기존에 실행중인 메신저를 종료하시겠습니까?";
    request.icon = PromptIcon::Question;
    request.buttons = PromptButtons::YesNo;
    return request;
}

struct ButtonsCase {
    PromptButtons buttons;
    QList<PromptAnswer> answers;
    PromptAnswer dismissed;
};

TEST(PromptTest, EachButtonSetHasItsButtonsAndDismissAnswer) {
    const std::vector<ButtonsCase> cases = {
        {PromptButtons::Ok, {PromptAnswer::Ok}, PromptAnswer::Ok},
        {PromptButtons::OkCancel, {PromptAnswer::Ok, PromptAnswer::Cancel}, PromptAnswer::Cancel},
        {PromptButtons::YesNo, {PromptAnswer::Yes, PromptAnswer::No}, PromptAnswer::No},
        {PromptButtons::YesNoCancel,
         {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel},
         PromptAnswer::Cancel},
        {PromptButtons::RetryCancel,
         {PromptAnswer::Retry, PromptAnswer::Cancel},
         PromptAnswer::Cancel},
    };
    for (const ButtonsCase& c : cases) {
        EXPECT_EQ(platform::promptAnswers(c.buttons), c.answers) << int(c.buttons);
        EXPECT_EQ(platform::dismissAnswer(c.buttons), c.dismissed) << int(c.buttons);
    }
}

TEST(ScriptedPromptTest, AnswersInOrderAndRecordsEveryRequest) {
    ScriptedPrompt scripted;
    scripted.queueAnswer(PromptAnswer::Yes);
    scripted.queueAnswer(PromptAnswer::Retry);
    setPrompt(&scripted);

    EXPECT_EQ(prompt().ask(duplicateRunQuestion()), PromptAnswer::Yes);
    PromptRequest retry{"전송",
                        "다시 시도할까요?",
                        PromptIcon::Warning,
                        PromptButtons::RetryCancel,
                        PromptAnswer::Cancel,
                        nullptr};
    EXPECT_EQ(prompt().ask(retry), PromptAnswer::Retry);
    EXPECT_EQ(scripted.pendingAnswers(), 0);
    // With the script used up, the box counts as dismissed.
    EXPECT_EQ(prompt().ask(duplicateRunQuestion()), PromptAnswer::No);
    setPrompt(nullptr);

    const QList<PromptRequest> asked = scripted.requests();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].caption, "중복 실행");
    EXPECT_EQ(asked[0].text, duplicateRunQuestion().text);
    EXPECT_EQ(asked[0].icon, PromptIcon::Question);
    EXPECT_EQ(asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(asked[1].caption, "전송");
    EXPECT_EQ(asked[1].defaultButton, PromptAnswer::Cancel);
}

TEST(ScriptedPromptTest, TheLastRequestIsACopyThatOutlivesLaterRequests) {
    ScriptedPrompt scripted;
    EXPECT_EQ(scripted.lastRequest().caption, QString());
    EXPECT_EQ(scripted.lastRequest().text, QString());

    scripted.ask(duplicateRunQuestion());
    const PromptRequest& first = scripted.lastRequest();
    PromptRequest other;
    other.caption = "전송";
    for (int i = 0; i < 64; ++i)
        scripted.ask(other);

    EXPECT_EQ(first.caption, "중복 실행");
    EXPECT_EQ(first.text, duplicateRunQuestion().text);
    EXPECT_EQ(scripted.lastRequest().caption, "전송");
}

TEST(ScriptedPromptTest, WithoutAnInstalledPromptNoBoxIsShownAndTheRequestIsDismissed) {
    ScriptedPrompt scripted;
    scripted.queueAnswer(PromptAnswer::Yes);
    setPrompt(&scripted);
    setPrompt(nullptr);

    EXPECT_EQ(prompt().ask(duplicateRunQuestion()), PromptAnswer::No);
    PromptRequest ok;
    ok.caption = "메신저";
    EXPECT_EQ(prompt().ask(ok), PromptAnswer::Ok);
    EXPECT_TRUE(scripted.requests().isEmpty());
}

}  // namespace
