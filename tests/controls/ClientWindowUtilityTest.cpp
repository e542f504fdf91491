#include <memory>

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "controls/ClientWindowUtility.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/platform/TestThreads.h"

using platform::WindowHandle;

namespace {

struct MenuCase {
    const char* what;
    QString text;
    bool fromFirst;
    int expected;
};

TEST(FindMenuItemByText, SearchesItemTextsByPositionFromEitherEnd) {
    QMenu menu;
    menu.addSeparator();                            // 0
    menu.addAction(QStringLiteral("열기(&O)"));     // 1
    menu.addAction(QStringLiteral("쪽지 보내기"));  // 2
    menu.addSeparator();                            // 3
    menu.addAction(QStringLiteral("파일 보내기"));  // 4
    menu.addMenu(QStringLiteral("보내기 설정"));    // 5
    menu.addAction(QString());                      // 6
    menu.addAction(QStringLiteral("Send File"));    // 7
    const MenuCase cases[] = {
        {"first of three", QStringLiteral("보내기"), true, 2},
        {"last of three is the sub menu", QStringLiteral("보내기"), false, 5},
        {"separators keep their positions", QStringLiteral("파일"), true, 4},
        {"mnemonic marks are part of the text", QStringLiteral("(&O)"), true, 1},
        {"letter case counts", QStringLiteral("send"), true, -1},
        {"not found from the first", QStringLiteral("삭제"), true, -1},
        {"not found from the last", QStringLiteral("삭제"), false, -1},
        {"an empty text matches the first item with a text", QString(), true, 1},
        {"and from the last skips nothing", QString(), false, 7},
    };
    for (const MenuCase& c : cases)
        EXPECT_EQ(FindMenuItemByText(&menu, c.text, c.fromFirst), c.expected) << c.what;
}

TEST(FindMenuItemByText, ReadsOnlyWhatFitsTheItemBuffer) {
    QMenu menu;
    // 24 syllables are 48 bytes: one more byte fits, the next does not, and
    // a syllable that would end past the buffer is not read at all.
    const QString prefix(24, QChar(u'가'));
    menu.addAction(prefix + QStringLiteral("ab"));
    menu.addAction(prefix + QStringLiteral("끝"));
    EXPECT_EQ(FindMenuItemByText(&menu, QStringLiteral("a"), true), 0);
    EXPECT_EQ(FindMenuItemByText(&menu, QStringLiteral("b"), true), -1);
    EXPECT_EQ(FindMenuItemByText(&menu, QStringLiteral("끝"), false), -1);
    EXPECT_EQ(FindMenuItemByText(&menu, QStringLiteral("가가"), false), 1);
}

TEST(FindMenuItemByText, NoMenuOrNoItemsFindNothing) {
    QMenu empty;
    EXPECT_EQ(FindMenuItemByText(&empty, QStringLiteral("x"), true), -1);
    EXPECT_EQ(FindMenuItemByText(&empty, QString(), false), -1);
    EXPECT_EQ(FindMenuItemByText(nullptr, QStringLiteral("x"), true), -1);
}

// A top-level window of the suite: its own message target, adapted.
class SuiteWindow : public QWidget, public platform::MessageTarget {
public:
    SuiteWindow(const QString& title, platform::ProgramBus* bus = nullptr,
                QWidget* parent = nullptr)
        : QWidget(parent), adapter_(*this, *this, QStringLiteral("Tessaly_Test"), bus) {
        setWindowTitle(title);
    }
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
    WindowHandle handle() const { return adapter_.handle(); }

private:
    platform::WindowAdapter adapter_;
};

class ScreenWindow : public QWindow, public platform::MessageTarget {
public:
    explicit ScreenWindow(const QString& title)
        : adapter_(*this, *this, QStringLiteral("Tessaly_Screen")) {
        setTitle(title);
    }
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
    WindowHandle handle() const { return adapter_.handle(); }

private:
    platform::WindowAdapter adapter_;
};

struct BareTarget : platform::MessageTarget {
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
};

TEST(FindWindowByTitlePart, FindsTheFirstAdaptedTopLevelWindowWhoseTitleHoldsTheText) {
    QWidget plain;
    plain.setWindowTitle(QStringLiteral("메신저 plain"));
    plain.show();
    SuiteWindow main(QStringLiteral("Tessaly 메신저 - 홍길동"));
    SuiteWindow note(QStringLiteral("쪽지 보내기"));
    SuiteWindow child(QStringLiteral("메신저 child"), nullptr, &main);
    ScreenWindow screen(QStringLiteral("화면 공유"));
    main.show();
    note.show();
    screen.show();
    ASSERT_TRUE(main.handle() && note.handle() && child.handle() && screen.handle());

    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("메신저")), main.handle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("보내")), note.handle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("화면")), screen.handle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("child")), WindowHandle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("plain")), WindowHandle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("없는 창")), WindowHandle());
}

TEST(FindWindowByTitlePart, ReadsTheFirst99CharactersOfATitle) {
    SuiteWindow inside(QString(98, u'x') + QStringLiteral("안"));
    SuiteWindow outside(QString(99, u'y') + QStringLiteral("밖"));
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("x안")), inside.handle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("밖")), WindowHandle());
    EXPECT_EQ(FindWindowByTitlePart(QString(99, u'y')), outside.handle());
    EXPECT_EQ(FindWindowByTitlePart(QString(100, u'y')), WindowHandle());
}

TEST(FindWindowByTitlePart, AClosedWindowIsNoLongerFound) {
    auto window = std::make_unique<SuiteWindow>(QStringLiteral("대화방 닫힘"));
    window->show();
    ASSERT_TRUE(FindWindowByTitlePart(QStringLiteral("닫힘")));
    window.reset();
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("닫힘")), WindowHandle());
}

TEST(FindWindowByTitlePart, ATitleChangeIsSeen) {
    SuiteWindow window(QStringLiteral("로그인"));
    window.setWindowTitle(QStringLiteral("메신저 - 접속 중"));
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("접속")), window.handle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("로그인")), WindowHandle());
}

// Two programs' endpoints in one folder: "a" is this program's bus, "b"
// lists a window of another program.
class FindWindowOnTheBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        program = std::make_unique<platform::ProgramBus>(temp.path(), QStringLiteral("a"));
        other = std::make_unique<platform::ProgramBus>(temp.path(), QStringLiteral("b"));
        ASSERT_TRUE(program->isListening());
        ASSERT_TRUE(other->isListening());
    }

    QTemporaryDir temp;
    std::unique_ptr<platform::ProgramBus> program;
    std::unique_ptr<platform::ProgramBus> other;
};

TEST_F(FindWindowOnTheBusTest, FindsAnotherProgramsWindowThroughTheBus) {
    BareTarget remoteTarget;
    platform::WindowRegistration remote =
        platform::MessageDispatcher::instance().registerTarget(remoteTarget);
    ASSERT_TRUE(remote.handle());
    other->addWindow(remote.handle(), QStringLiteral("Tessaly_Remote"),
                     QStringLiteral("원격 제어 - 상담"));

    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("원격 제어"), program.get()), remote.handle());
    // Without the bus only this program's adapted windows are searched.
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("원격 제어")), WindowHandle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("없는 창"), program.get()), WindowHandle());
    other->removeWindow(remote.handle());
}

TEST_F(FindWindowOnTheBusTest, WindowsOfThisProgramAreFoundWithOrWithoutTheBus) {
    SuiteWindow listed(QStringLiteral("메신저 listed"), program.get());
    SuiteWindow unlisted(QStringLiteral("메신저 unlisted"));
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("listed"), program.get()), listed.handle());
    EXPECT_EQ(FindWindowByTitlePart(QStringLiteral("unlisted"), program.get()), unlisted.handle());
}

TEST(ForceForegroundWindow, RaisesAndActivatesAWindowOfThisProgram) {
    SuiteWindow first(QStringLiteral("first"));
    SuiteWindow second(QStringLiteral("second"));
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, platform::test::kBoundMs));
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isActiveWindow(); }, platform::test::kBoundMs));

    EXPECT_TRUE(ForceForegroundWindow(first.handle()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isActiveWindow(); }, platform::test::kBoundMs));
    EXPECT_FALSE(second.isActiveWindow());
}

TEST(ForceForegroundWindow, AChildRaisesItsTopLevelWindow) {
    QWidget other;
    other.show();
    SuiteWindow top(QStringLiteral("top"));
    SuiteWindow inner(QStringLiteral("inner"), nullptr, &top);
    top.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, platform::test::kBoundMs));
    EXPECT_TRUE(ForceForegroundWindow(inner.handle()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return top.isActiveWindow(); }, platform::test::kBoundMs));
}

TEST(ForceForegroundWindow, AHandleThatIsNoWindowOfThisProgramFails) {
    EXPECT_FALSE(ForceForegroundWindow(WindowHandle()));

    WindowHandle gone;
    {
        SuiteWindow window(QStringLiteral("gone"));
        gone = window.handle();
        ASSERT_TRUE(gone);
    }
    EXPECT_FALSE(ForceForegroundWindow(gone));

    BareTarget target;
    const platform::WindowRegistration bare =
        platform::MessageDispatcher::instance().registerTarget(target);
    ASSERT_TRUE(bare.handle());
    EXPECT_FALSE(ForceForegroundWindow(bare.handle()));
}

}  // namespace
