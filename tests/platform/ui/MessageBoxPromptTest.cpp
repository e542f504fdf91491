#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/MessageBoxPrompt.h"
#include "tests/platform/TestThreads.h"

using platform::MessageBoxPrompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;
using platform::PromptRequest;

namespace {

constexpr int kPollMs = 10;
// A box that shows after the polls gave up would wait for a click forever.
constexpr int kMaxPolls = platform::test::kBoundMs / kPollMs;

// What the test saw of the box before acting on it.
struct Seen {
    bool found = false;
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    bool pictureTaken = false;
    bool onMainThread = false;
};

QMessageBox* visibleBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Waits (on the main thread's event loop, which the modal box runs) for the
// box to show, records it and lets `act` answer it.
void whenBoxShows(Seen& seen, std::function<void(QMessageBox*)> act, int polls = 0) {
    QTimer::singleShot(kPollMs, qApp, [&seen, act, polls] {
        QMessageBox* box = visibleBox();
        if (!box) {
            if (polls < kMaxPolls) {
                whenBoxShows(seen, act, polls + 1);
            }
            return;
        }
        seen.found = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.buttons = box->standardButtons();
        seen.icon = box->icon();
        seen.parent = box->parentWidget();
        seen.pictureTaken = !box->grab().isNull();
        seen.onMainThread = box->thread() == qApp->thread();
        act(box);
    });
}

auto click(QMessageBox::StandardButton which) {
    return [which](QMessageBox* box) { box->button(which)->click(); };
}

auto press(Qt::Key key) {
    return [key](QMessageBox* box) { QTest::keyClick(box, key); };
}

PromptRequest duplicateRunQuestion() {
    PromptRequest request;
    request.caption = "중복 실행";
    request.text =
        "기존에 실행중인 메신저가 있습니다.\r\n기존에 실행중인 메신저를 종료하시겠습니까?";
    request.icon = PromptIcon::Question;
    request.buttons = PromptButtons::YesNo;
    return request;
}

TEST(MessageBoxPromptTest, ShowsTheQuestionAndReturnsTheButtonClicked) {
    MessageBoxPrompt prompt;
    Seen seen;
    whenBoxShows(seen, click(QMessageBox::Yes));

    EXPECT_EQ(prompt.ask(duplicateRunQuestion()), PromptAnswer::Yes);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, "중복 실행");
    EXPECT_EQ(seen.text,
              "기존에 실행중인 메신저가 있습니다.\n기존에 실행중인 메신저를 종료하시겠습니까?");
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_TRUE(seen.pictureTaken);
    EXPECT_EQ(visibleBox(), nullptr);
}

struct KeyCase {
    PromptButtons buttons;
    std::optional<PromptAnswer> defaultButton;
    Qt::Key key;
    PromptAnswer expected;
};

TEST(MessageBoxPromptTest, EnterTakesTheDefaultButtonAndEscapeDismisses) {
    const std::vector<KeyCase> cases = {
        {PromptButtons::OkCancel, PromptAnswer::Cancel, Qt::Key_Return, PromptAnswer::Cancel},
        {PromptButtons::OkCancel, std::nullopt, Qt::Key_Return, PromptAnswer::Ok},
        {PromptButtons::RetryCancel, std::nullopt, Qt::Key_Return, PromptAnswer::Retry},
        {PromptButtons::YesNoCancel, PromptAnswer::No, Qt::Key_Return, PromptAnswer::No},
        // A default the box does not have falls back to the first button.
        {PromptButtons::YesNo, PromptAnswer::Retry, Qt::Key_Return, PromptAnswer::Yes},
        {PromptButtons::YesNo, std::nullopt, Qt::Key_Escape, PromptAnswer::No},
        {PromptButtons::YesNoCancel, std::nullopt, Qt::Key_Escape, PromptAnswer::Cancel},
        {PromptButtons::Ok, std::nullopt, Qt::Key_Escape, PromptAnswer::Ok},
    };
    MessageBoxPrompt prompt;
    for (const KeyCase& c : cases) {
        PromptRequest request;
        request.caption = "메신저";
        request.text = "확인";
        request.buttons = c.buttons;
        request.defaultButton = c.defaultButton;
        Seen seen;
        whenBoxShows(seen, press(c.key));
        EXPECT_EQ(prompt.ask(request), c.expected) << int(c.buttons) << " key " << c.key;
        EXPECT_TRUE(seen.found);
    }
}

TEST(MessageBoxPromptTest, MarkupIsShownAsPlainTextInFrontOfItsOwner) {
    QWidget owner;
    owner.setWindowTitle("메신저");
    owner.show();
    QWidget child(&owner);

    PromptRequest request;
    request.caption = "<b>알림</b>";
    request.text = "<img src=\"http://example.com/x\">보낸 사람";
    request.icon = PromptIcon::Error;
    request.owner = &child;
    MessageBoxPrompt prompt;
    Seen seen;
    whenBoxShows(seen, click(QMessageBox::Ok));

    EXPECT_EQ(prompt.ask(request), PromptAnswer::Ok);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, request.text);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.parent, &owner);
}

TEST(MessageBoxPromptTest, AskFromAWorkerShowsTheBoxOnTheMainThread) {
    MessageBoxPrompt prompt;
    Seen seen;
    whenBoxShows(seen, click(QMessageBox::No));
    std::atomic<bool> done{false};
    PromptAnswer answer = PromptAnswer::Ok;
    std::thread worker([&] {
        answer = prompt.ask(duplicateRunQuestion());
        done = true;
    });
    // The box runs its own loop inside this wait when the worker's call arrives.
    platform::test::joinFinished(
        worker, QTest::qWaitFor([&] { return done.load(); }, platform::test::kBoundMs));
    EXPECT_EQ(answer, PromptAnswer::No);
    EXPECT_TRUE(seen.found);
    EXPECT_TRUE(seen.onMainThread);
}

}  // namespace
