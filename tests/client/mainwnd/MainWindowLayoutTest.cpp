// The main window of the default skin as a new user meets it, under the
// offscreen platform: the search box and the tabs at the smallest size the
// skin allows, at the opening size and maximised; a drag on the caption's
// title that moves the window while a click on it still opens the home
// page; and the login page's own buttons, each showing its own picture.

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientServices.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinBitmapButton.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"

namespace {

// Commands of the buttons looked up below.
constexpr int kSearchButtonCommand = int(CMainView::kCommandSearch);
constexpr int kLoginMenuButton = 1147;
constexpr int kLoginSkinChangeButton = 1150;

// Counts the home-page commands that reach the main view.
class HomePageCounter : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t code, std::uintptr_t wParam, std::intptr_t) override {
        homePages += code == platform::WM_COMMAND && wParam == CMainFrame::kHomePageCommand;
        return 0;
    }
    int homePages = 0;
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(*this);
};

// The button of a window itself, not of one of its pages (the search tab
// has a search button of its own).
CSkinBitmapButton* buttonOf(const QWidget& parent, int command) {
    for (CSkinBitmapButton* button :
         parent.findChildren<CSkinBitmapButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->GetControlId() == command)
            return button;
    return nullptr;
}

}  // namespace

class MainWindowLayoutTest : public clienttest::ShownMainFrameTest {
protected:
    CMainView& view() { return *frame->GetMainView(); }
    void logIn() {
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
        ASSERT_TRUE(view().isVisible());
    }

    // A drag of the mouse over the frame in screen points, each event sent
    // where the frame is at that moment (the frame may move under it).
    void press(QPoint screen) {
        QTest::mousePress(frame.data(), Qt::LeftButton, {}, frame->mapFromGlobal(screen));
    }
    void moveTo(QPoint screen) { QTest::mouseMove(frame.data(), frame->mapFromGlobal(screen)); }
    void release(QPoint screen) {
        QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, frame->mapFromGlobal(screen));
    }
};

// ---- the search box and the tabs at every size -----------------------------

enum class FrameSize { kSkinMinimum, kOpening, kLarge, kMaximised };

struct SizeCase {
    const char* name;
    FrameSize size;
};

class MainViewAtEverySize : public MainWindowLayoutTest,
                            public ::testing::WithParamInterface<SizeCase> {
protected:
    void resizeFrame(FrameSize size) {
        switch (size) {
            case FrameSize::kSkinMinimum:
                frame->resize(1, 1);
                ASSERT_EQ(frame->size(), QSize(260, 420)) << "the skin's smallest size";
                break;
            case FrameSize::kOpening:
                ASSERT_EQ(frame->size(), QSize(300, 600));
                break;
            case FrameSize::kLarge:
                frame->resize(1180, 860);
                break;
            case FrameSize::kMaximised:
                frame->showMaximized();
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return frame->isMaximized() && frame->width() > 600; }));
                ASSERT_GT(frame->width(), 600);
                break;
        }
        QApplication::processEvents();
    }
};

TEST_P(MainViewAtEverySize, TheSearchWordEndsJustLeftOfItsButtonAndTheTabsFit) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(resizeFrame(GetParam().size));
    const QRect key = view().SearchKeyCombo().geometry();
    const QRect word = view().SearchWordEdit().geometry();
    const CSkinBitmapButton* search = buttonOf(view(), kSearchButtonCommand);
    ASSERT_NE(search, nullptr);
    const QRect button = search->geometry();

    // The word keeps the same small gap to its button at every width and
    // never reaches back over the key.
    EXPECT_EQ(button.left() - word.right() - 1, 4)
        << "word " << word.left() << ".." << word.right() << ", button " << button.left();
    EXPECT_GT(word.left(), key.right());
    EXPECT_GT(word.width(), 40);
    EXPECT_LE(button.right(), view().width() - 1);

    // The four tabs stand side by side above the pages, all inside them.
    const QRect pages = view().TabPageRect();
    for (int i = 0; i < CMainView::kTabCount; ++i) {
        SCOPED_TRACE(i);
        const QRect tab = view().TabButton(i).geometry();
        EXPECT_TRUE(view().TabButton(i).isVisible());
        EXPECT_GE(tab.left(), pages.left());
        EXPECT_LE(tab.right(), pages.right());
        if (i > 0) {
            EXPECT_GT(tab.left(), view().TabButton(i - 1).geometry().right());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainViewAtEverySize,
                         ::testing::Values(SizeCase{"skin_minimum", FrameSize::kSkinMinimum},
                                           SizeCase{"opening", FrameSize::kOpening},
                                           SizeCase{"large", FrameSize::kLarge},
                                           SizeCase{"maximised", FrameSize::kMaximised}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the caption's title ------------------------------------------------------

struct TitleCase {
    const char* name;
    bool loggedIn;
};

class CaptionTitle : public MainWindowLayoutTest, public ::testing::WithParamInterface<TitleCase> {
protected:
    void SetUp() override {
        MainWindowLayoutTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam().loggedIn) {
            ASSERT_NO_FATAL_FAILURE(logIn());
        }
        ClientServices::install(&services);
        frame->move(120, 90);
        QApplication::processEvents();
    }
    void TearDown() override {
        ClientServices::install(static_cast<MainWindowServices*>(frame.data()));
        MainWindowLayoutTest::TearDown();
    }

    struct Services : MainWindowServices {
        platform::WindowHandle mainView() override { return view.registration.handle(); }
        HomePageCounter view;
    } services;
    // On the caption's title text, which the skin's link area covers.
    const QPoint title{40, 12};
};

TEST_P(CaptionTitle, ADragOnItMovesTheWindowAsTheRestOfTheCaptionDoes) {
    ASSERT_TRUE(frame->GetLinkAreaRect().contains(title));
    if (GetParam().loggedIn) {
        ASSERT_EQ(frame->childAt(title), nullptr) << "the frame's own caption is under it";
    }
    const QPoint origin = frame->pos();
    const QPoint start = frame->mapToGlobal(title);
    press(start);
    moveTo(start + QPoint(20, 4));
    moveTo(start + QPoint(30, 20));
    release(start + QPoint(30, 20));
    QTest::qWait(20);
    EXPECT_EQ(frame->pos(), origin + QPoint(30, 20));
    EXPECT_EQ(services.view.homePages, 0) << "a drag is no click on the link";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_P(CaptionTitle, AClickOnItStillOpensTheHomePage) {
    const QPoint origin = frame->pos();
    const QPoint start = frame->mapToGlobal(title);
    press(start);
    moveTo(start + QPoint(2, 1));
    release(start + QPoint(2, 1));
    QTest::qWait(20);
    EXPECT_EQ(frame->pos(), origin);
    EXPECT_EQ(services.view.homePages, 1);
}

INSTANTIATE_TEST_SUITE_P(States, CaptionTitle,
                         ::testing::Values(TitleCase{"logged_in", true},
                                           TitleCase{"logged_out", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the login page's buttons -------------------------------------------------

// What the window shows where each of the page's menu and skin buttons
// stands is that button's own picture, and the two pictures differ.
TEST_F(MainWindowLayoutTest, TheLoginPagesMenuAndSkinButtonsShowTheirOwnPictures) {
    CLoginView& page = *frame->GetLoginView();
    ASSERT_TRUE(page.isVisible());
    CSkinBitmapButton* menu = buttonOf(page, kLoginMenuButton);
    CSkinBitmapButton* skin = buttonOf(page, kLoginSkinChangeButton);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(skin->isVisible());
    // The inside of each face, clear of the rounded corners, which show
    // what lies behind the button.
    const auto inside = [](const CSkinBitmapButton& button) {
        return button.rect().adjusted(3, 3, -3, -3);
    };
    const QImage window = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto shownAt = [&](const CSkinBitmapButton& button) {
        return window.copy(inside(button).translated(button.mapTo(frame.data(), QPoint(0, 0))));
    };
    const auto own = [&](CSkinBitmapButton& button) {
        return button.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(inside(button));
    };
    const QImage menuShown = shownAt(*menu);
    const QImage skinShown = shownAt(*skin);
    EXPECT_EQ(menuShown, own(*menu));
    EXPECT_EQ(skinShown, own(*skin)) << "nothing of the frame covers the skin button";
    EXPECT_NE(menuShown, skinShown);
}
