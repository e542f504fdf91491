#include <algorithm>
#include <memory>
#include <vector>

#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"

using namespace platform;

namespace {

const QString kClass = QStringLiteral("Tessaly_MainWnd");

// A window that is its own message target, adapted as its own member.
class MainWindow : public QWidget, public MessageTarget {
public:
    explicit MainWindow(ProgramBus* bus) : adapter_(*this, *this, kClass, bus) {
        setWindowTitle(QStringLiteral("메신저"));
    }
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t wParam, std::intptr_t) override {
        ++handled;
        return static_cast<std::intptr_t>(wParam) + 1;
    }
    WindowHandle handle() const { return adapter_.handle(); }
    void releaseAdapter() { adapter_.release(); }
    int handled = 0;

private:
    WindowAdapter adapter_;
};

struct Counter : MessageTarget {
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
        return ++count;
    }
    int count = 0;
};

WindowQuery byCaption(const QString& caption) {
    return {std::nullopt, caption, CaptionMatch::Exact};
}

}  // namespace

// The program's bus "a" lists the windows; another endpoint "b" looks for them.
class WindowAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        program = std::make_unique<ProgramBus>(temp.path(), QStringLiteral("a"));
        other = std::make_unique<ProgramBus>(temp.path(), QStringLiteral("b"));
        ASSERT_TRUE(program->isListening());
        program->acceptFromOtherPrograms({WM_USER});
    }

    QTemporaryDir temp;
    std::unique_ptr<ProgramBus> program, other;
};

TEST_F(WindowAdapterTest, AWidgetIsRegisteredListedFollowedByItsTitleAndTakenOffWhenDestroyed) {
    auto window = std::make_unique<MainWindow>(program.get());
    const WindowHandle handle = window->handle();
    ASSERT_FALSE(handle.isNull());
    EXPECT_TRUE(isWindow(handle));

    const auto found = other->findWindow({kClass, QStringLiteral("메신저"), CaptionMatch::Exact});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->handle, handle);
    EXPECT_EQ(other->send(*found, WM_USER, 41, 0), std::intptr_t{42});
    EXPECT_EQ(window->handled, 1);

    window->setWindowTitle(QStringLiteral("메신저 - 김철수"));
    EXPECT_FALSE(other->findWindow(byCaption(QStringLiteral("메신저"))));
    EXPECT_TRUE(other->findWindow(byCaption(QStringLiteral("메신저 - 김철수"))));

    window.reset();
    EXPECT_FALSE(isWindow(handle));
    EXPECT_EQ(sendMessage(handle, WM_USER, 1), 0);
    EXPECT_FALSE(other->findWindow({kClass, std::nullopt, CaptionMatch::Exact}));
}

TEST_F(WindowAdapterTest, AWindowDestroyedBeforeItsAdapterTakesItsRegistrationAlong) {
    Counter target;
    auto window = std::make_unique<QWindow>();
    window->setTitle(QStringLiteral("쪽지"));
    WindowAdapter adapter(*window, target, QStringLiteral("Tessaly_Note"), program.get());
    const WindowHandle handle = adapter.handle();
    EXPECT_EQ(sendMessage(handle, WM_USER), 1);
    window->setTitle(QStringLiteral("쪽지 - 받은 쪽지"));
    EXPECT_TRUE(other->findWindow(byCaption(QStringLiteral("쪽지 - 받은 쪽지"))));

    window.reset();
    EXPECT_TRUE(adapter.handle().isNull());
    EXPECT_FALSE(isWindow(handle));
    EXPECT_FALSE(
        other->findWindow({QStringLiteral("Tessaly_Note"), std::nullopt, CaptionMatch::Exact}));
    EXPECT_EQ(target.count, 1);
}

TEST_F(WindowAdapterTest, AReleasedWindowIsOffTheDispatcherAndTheBusWhileItStillLives) {
    auto window = std::make_unique<MainWindow>(program.get());
    const WindowHandle handle = window->handle();
    ASSERT_TRUE(other->findWindow({kClass, std::nullopt, CaptionMatch::Exact}));

    window->releaseAdapter();
    EXPECT_TRUE(window->handle().isNull());
    EXPECT_FALSE(isWindow(handle));
    EXPECT_EQ(sendMessage(handle, WM_USER, 1), 0);
    EXPECT_EQ(window->handled, 0);
    EXPECT_FALSE(other->findWindow({kClass, std::nullopt, CaptionMatch::Exact}));
    const std::vector<WindowAdapter::AdaptedWindow> listed = WindowAdapter::adaptedWindows();
    EXPECT_TRUE(std::none_of(
        listed.begin(), listed.end(),
        [&](const WindowAdapter::AdaptedWindow& adapted) { return adapted.handle == handle; }));

    // A title change and the window's end find nothing left to undo.
    window->setWindowTitle(QStringLiteral("메신저 - 김철수"));
    EXPECT_FALSE(other->findWindow(byCaption(QStringLiteral("메신저 - 김철수"))));
    window.reset();
}

TEST_F(WindowAdapterTest, WithoutABusTheWindowStillHasItsHandle) {
    MainWindow window(nullptr);
    EXPECT_EQ(sendMessage(window.handle(), WM_USER, 1), 2);
    EXPECT_FALSE(other->findWindow({kClass, std::nullopt, CaptionMatch::Exact}));
}

TEST(WindowAdapterList, ListsTheAdaptedWindowsInOrderUntilTheyGo) {
    const auto handles = [] {
        std::vector<WindowHandle> listed;
        for (const WindowAdapter::AdaptedWindow& window : WindowAdapter::adaptedWindows())
            listed.push_back(window.handle);
        return listed;
    };
    auto first = std::make_unique<MainWindow>(nullptr);
    Counter target;
    auto screen = std::make_unique<QWindow>();
    WindowAdapter screenAdapter(*screen, target, QStringLiteral("Tessaly_Screen"));
    MainWindow last(nullptr);
    EXPECT_EQ(handles(), (std::vector{first->handle(), screenAdapter.handle(), last.handle()}));
    const std::vector<WindowAdapter::AdaptedWindow> listed = WindowAdapter::adaptedWindows();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].window, first.get());
    EXPECT_EQ(listed[1].window, screen.get());

    first.reset();
    screen.reset();
    EXPECT_EQ(handles(), std::vector{last.handle()});
}

TEST(WindowAdapterList, FindsThisProgramsWindowsByClassWithoutABus) {
    const QString listClass = QStringLiteral("Tessaly_NoHideNotifyEdListWnd");
    EXPECT_TRUE(WindowAdapter::findByClass(listClass).isNull());
    Counter firstTarget;
    Counter secondTarget;
    auto first = std::make_unique<QWindow>();
    auto firstAdapter = std::make_unique<WindowAdapter>(*first, firstTarget, listClass);
    QWindow second;
    WindowAdapter secondAdapter(second, secondTarget, listClass);
    MainWindow main(nullptr);

    EXPECT_EQ(WindowAdapter::findByClass(listClass), firstAdapter->handle());
    EXPECT_EQ(WindowAdapter::findByClass(kClass), main.handle());
    // The case counts, as a class name is a name.
    EXPECT_TRUE(WindowAdapter::findByClass(listClass.toLower()).isNull());
    EXPECT_EQ(WindowAdapter::adaptedWindows().front().className, listClass);

    first.reset();
    EXPECT_EQ(WindowAdapter::findByClass(listClass), secondAdapter.handle());
    secondAdapter.release();
    EXPECT_TRUE(WindowAdapter::findByClass(listClass).isNull());
}
