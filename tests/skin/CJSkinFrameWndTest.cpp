#include <vector>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "skin/CJSkinFrameWnd.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinControlCustomT.h"
#include "tests/platform/TestThreads.h"
#include "tests/skin/SkinWindowTestSkin.h"

using namespace skintest;

namespace {

const QString kSkin = QStringLiteral("01");
const QString kFile = QStringLiteral("TestFrame.xml");
const QString kFrameFailed =
    QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[CJSkinFrameWnd]).");

// A view with one skin control of the program's own class.
class TestView : public CJSkinView {
public:
    using CJSkinView::CJSkinView;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override {
        SetSkinInitialized(false);
        if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
            return false;
        if (!edit.SetSkin(*manager, QStringLiteral("test_edit"), 0, 100, this, this, errorText))
            return false;
        SetSkinInitialized(!defer);
        return true;
    }
    void SkinControlAdjustPosition() override {
        ++adjustments;
        if (IsSkinInitialized())
            edit.OnParentResize(this, skinRectFromQRect(rect()));
    }

    CSkinControlCustomT<QLineEdit> edit;
    int adjustments = 0;
};

class TestFrame : public CJSkinFrameWnd {
public:
    TestFrame() : CJSkinFrameWnd(QStringLiteral("Tessaly_SkinTestFrame")) {}

    bool CreateView() override {
        view = new TestView(this);
        SetSkinView(view);
        return true;
    }

    using CJSkinFrameWnd::GetSettings;
    using CJSkinFrameWnd::GetSkinFrameRegion;
    using CJSkinFrameWnd::GetTransparentPercentage;
    using CJSkinFrameWnd::SetTransparentPercentage;

    bool OnSystemContextMenu(QWidget* window, QPoint point) override {
        contextMenus.append({window, point});
        return true;
    }

    TestView* view = nullptr;
    QList<std::pair<QWidget*, QPoint>> contextMenus;
};

CSkinBitmapButton* captionButton(QWidget& frame, int id) {
    for (CSkinBitmapButton* button : frame.findChildren<CSkinBitmapButton*>())
        if (button->GetControlId() == id)
            return button;
    return nullptr;
}

QColor pixel(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

class CJSkinFrameWndTest : public SkinTestFolder {
protected:
    void SetUp() override {
        SkinTestFolder::SetUp();
        const auto files = pictures();
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(kSkin, it.key(), it.value());
    }
    void TearDown() override {
        for (const QPointer<TestFrame>& frame : frames_)
            delete frame.data();
        SkinTestFolder::TearDown();
    }

    // A frame skinned from this skin file, shown; `error` gets the text.
    QPointer<TestFrame> skinnedFrame(const QByteArray& xml, bool* ok = nullptr) {
        writeFile(kSkin, kFile, xml);
        QString openError;
        EXPECT_TRUE(manager_.Open(kSkin, kFile, openError)) << openError.toStdString();
        QPointer<TestFrame> frame = new TestFrame;
        frames_.append(frame);
        EXPECT_TRUE(frame->Create());
        frame->move(100, 80);
        const bool skinned = frame->InitializeSkin(kSkin, error_, &manager_, false);
        if (ok != nullptr)
            *ok = skinned;
        else
            EXPECT_TRUE(skinned) << error_.toStdString();
        if (skinned) {
            frame->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.data()));
        }
        return frame;
    }

    bool waitUntilGone(const QPointer<TestFrame>& frame) {
        return QTest::qWaitFor([&frame] { return frame.isNull(); }, platform::test::kBoundMs);
    }

    CSkinManager manager_;
    QString error_;
    QList<QPointer<TestFrame>> frames_;
};

TEST_F(CJSkinFrameWndTest, AFrameWithAViewTakesItsSizeCaptionPlacesAndShapeFromTheSkin) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(error_.isEmpty());
    EXPECT_EQ(frame->size(), QSize(400, 300));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("스킨 창"));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(frame->minimumSize(), QSize(120, 90));

    EXPECT_EQ(frame->view->geometry(), QRect(5, 30, 390, 265));
    EXPECT_EQ(frame->view->edit.geometry(), QRect(280, 8, 100, 20));
    EXPECT_TRUE(frame->view->edit.isVisible());
    EXPECT_EQ(frame->view->edit.parentWidget(), frame->view);

    CSkinBitmapButton* close = captionButton(*frame, skin::kCommandClose);
    CSkinBitmapButton* maximize = captionButton(*frame, skin::kCommandMaximize);
    CSkinBitmapButton* restore = captionButton(*frame, skin::kCommandRestore);
    ASSERT_TRUE(close && maximize && restore && captionButton(*frame, skin::kCommandMinimize));
    EXPECT_EQ(close->geometry(), QRect(374, 4, 20, 20));
    EXPECT_EQ(maximize->geometry(), QRect(352, 4, 20, 20));
    EXPECT_TRUE(maximize->isVisible());
    EXPECT_FALSE(restore->isVisible());

    // The region's offsets of -1 are read one pixel further in while the
    // window still had its system frame: the whole window, corners rounded.
    const auto region = frame->GetSkinFrameRegion();
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->boundingRect(), QRect(0, 0, 400, 300));
    EXPECT_EQ(frame->mask(), *region);
    EXPECT_FALSE(frame->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(frame->mask().contains(QPoint(200, 1)));
}

TEST_F(CJSkinFrameWndTest, AGrabShowsTheBorderPicturesTheViewAndTheCaptionButtons) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const QImage image = frame->grab().toImage();
    ASSERT_EQ(image.size(), QSize(400, 300));
    const struct {
        int x, y;
        QColor color;
    } expected[] = {
        {6, 10, kTopLeftColor},     {250, 28, kTopColor},          {397, 27, kTopRightColor},
        {2, 150, kLeftColor},       {397, 150, kRightColor},       {200, 297, kBottomColor},
        {6, 297, kBottomLeftColor}, {393, 297, kBottomRightColor}, {200, 150, kViewColor},
        {384, 14, kCloseFaceColor},
    };
    for (const auto& point : expected)
        EXPECT_EQ(pixel(image, point.x, point.y), point.color) << point.x << "," << point.y;
    // The caption text is drawn in white over the top picture.
    bool captionDrawn = false;
    for (int x = 28; x < 120 && !captionDrawn; ++x)
        for (int y = 4; y < 24 && !captionDrawn; ++y)
            captionDrawn = pixel(image, x, y).lightness() > 200;
    EXPECT_TRUE(captionDrawn);
}

TEST_F(CJSkinFrameWndTest, EverySizeChangeReplacesTheViewAndReanchorsTheControls) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    frame->resize(500, 400);
    EXPECT_EQ(frame->view->geometry(), QRect(5, 30, 490, 365));
    EXPECT_EQ(frame->view->edit.geometry(), QRect(380, 8, 100, 20));
    EXPECT_EQ(captionButton(*frame, skin::kCommandClose)->geometry(), QRect(474, 4, 20, 20));
    EXPECT_EQ(frame->mask().boundingRect(), QRect(0, 0, 500, 400));
}

TEST_F(CJSkinFrameWndTest, DraggingTheRightBorderResizesWithTheControlsReanchored) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const QPoint origin = frame->pos();
    QTest::mousePress(frame.data(), Qt::LeftButton, {}, QPoint(398, 150));
    EXPECT_EQ(QWidget::mouseGrabber(), frame.data());
    QTest::mouseMove(frame.data(), QPoint(448, 170));
    QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, QPoint(448, 170));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    EXPECT_EQ(frame->geometry(), QRect(origin, QSize(450, 300)));
    EXPECT_EQ(frame->view->geometry(), QRect(5, 30, 440, 265));
    EXPECT_EQ(frame->view->edit.geometry(), QRect(330, 8, 100, 20));
    EXPECT_EQ(captionButton(*frame, skin::kCommandClose)->geometry(), QRect(424, 4, 20, 20));
}

TEST_F(CJSkinFrameWndTest, DraggingTheLeftBorderMovesTheLeftEdgeWithTheCursor) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const QPoint origin = frame->pos();
    QTest::mousePress(frame.data(), Qt::LeftButton, {}, QPoint(2, 150));
    QTest::mouseMove(frame.data(), QPoint(-18, 150));
    QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, QPoint(0, 150));
    EXPECT_EQ(frame->geometry(), QRect(origin.x() - 18, origin.y(), 420, 300));
    EXPECT_EQ(frame->view->edit.geometry(), QRect(300, 8, 100, 20));
}

TEST_F(CJSkinFrameWndTest, APressOnTheViewInsideTheSizingBandResizesTheFrame) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const QPoint origin = frame->pos();
    // The view begins 5 pixels in, where the band of 5 pixels still reaches.
    QTest::mousePress(frame->view, Qt::LeftButton, {}, QPoint(0, 120));
    EXPECT_EQ(QWidget::mouseGrabber(), frame.data());
    QTest::mouseMove(frame->view, QPoint(-30, 120));
    QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, QPoint(0, 150));
    EXPECT_EQ(frame->geometry(), QRect(origin.x() - 25, origin.y(), 430, 300));
}

// A frame may delete the view it watches while the view is set, as the main
// window does with its pages when it goes: the view's last events (it hides
// while it is destroyed) pass the frame's watch, and afterwards the frame
// places and watches no view.
TEST_F(CJSkinFrameWndTest, AViewDeletedWhileSetIsLetGoByItsFrame) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->view->isVisible());
    delete frame->view;
    frame->view = nullptr;
    frame->resize(500, 400);
    QTest::mousePress(frame.data(), Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(frame->size(), QSize(500, 400));
}

TEST_F(CJSkinFrameWndTest, AShrinkingLeftDragStopsAtTheMinimumSize) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const QPoint origin = frame->pos();
    QTest::mousePress(frame.data(), Qt::LeftButton, {}, QPoint(0, 150));
    QTest::mouseMove(frame.data(), QPoint(390, 150));
    QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, QPoint(390, 150));
    EXPECT_EQ(frame->geometry(), QRect(origin.x() + 280, origin.y(), 120, 300));
}

TEST_F(CJSkinFrameWndTest, ADoubleClickInTheCaptionBarMaximisesAndRestores) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    CSkinBitmapButton* maximize = captionButton(*frame, skin::kCommandMaximize);
    CSkinBitmapButton* restore = captionButton(*frame, skin::kCommandRestore);
    QTest::mouseDClick(frame.data(), Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(restore->isVisible());
    EXPECT_FALSE(maximize->isVisible());
    QTest::mouseDClick(frame.data(), Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_FALSE(restore->isVisible());
    EXPECT_TRUE(maximize->isVisible());
    // Below the caption bar a double-click does nothing.
    QTest::mouseDClick(frame.data(), Qt::LeftButton, {}, QPoint(200, 29));
    EXPECT_FALSE(frame->isMaximized());
}

TEST_F(CJSkinFrameWndTest, AMaximisedFrameIsRestoredByDoubleClickEvenWhenMaximisingIsNotAllowed) {
    auto properties = frameProperties();
    properties["is_maximized"] = R"(value="false")";
    QPointer<TestFrame> frame = skinnedFrame(skinXml(
        properties, captionButtons() + region() + viewProperties() + font() + customControl()));
    ASSERT_TRUE(frame);
    QTest::mouseDClick(frame.data(), Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_FALSE(frame->isMaximized());
    frame->showMaximized();
    // Neither button follows the state when maximising is not allowed.
    EXPECT_TRUE(captionButton(*frame, skin::kCommandMaximize)->isVisible());
    EXPECT_FALSE(captionButton(*frame, skin::kCommandRestore)->isVisible());
    QTest::mouseDClick(frame.data(), Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_FALSE(frame->isMaximized());
}

TEST_F(CJSkinFrameWndTest, TheCaptionCommandsArriveThroughTheDispatcher) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const platform::WindowHandle handle = frame->GetWindowHandle();
    ASSERT_FALSE(handle.isNull());
    platform::sendMessage(handle, platform::WM_COMMAND, skin::kCommandMaximize);
    EXPECT_TRUE(frame->isMaximized());
    platform::sendMessage(handle, platform::WM_COMMAND, skin::kCommandRestore);
    EXPECT_FALSE(frame->isMaximized());
    platform::sendMessage(handle, platform::WM_COMMAND, skin::kCommandMinimize);
    EXPECT_TRUE(frame->isMinimized());
    platform::sendMessage(handle, platform::WM_COMMAND, skin::kCommandRestore);
    EXPECT_FALSE(frame->isMinimized());
}

TEST_F(CJSkinFrameWndTest, TheCloseButtonClosesTheFrameThroughCommand5700) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const platform::WindowHandle handle = frame->GetWindowHandle();
    CSkinBitmapButton* close = captionButton(*frame, skin::kCommandClose);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(waitUntilGone(frame));
    EXPECT_FALSE(platform::isWindow(handle));
}

// A frame that refuses the close button.
class KeptFrame : public TestFrame {
public:
    bool IsDestroyWnd() override { return false; }
};

TEST_F(CJSkinFrameWndTest, ACloseButtonThatTheFrameRefusesLeavesItOpen) {
    writeFile(kSkin, kFile, fullSkin());
    QString error;
    ASSERT_TRUE(manager_.Open(kSkin, kFile, error));
    QPointer<TestFrame> frame = new KeptFrame;
    frames_.append(frame);
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(frame->InitializeSkin(kSkin, error, &manager_, false));
    frame->show();
    QTest::mouseClick(captionButton(*frame, skin::kCommandClose), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_FALSE(frame.isNull());
}

constexpr std::uint32_t kProbeMessage = platform::WM_USER + 77;

// Sends the probe to its frame when it is destroyed, as a part that stops a
// worker or tells its owner in its destructor does.
struct PartThatSendsWhenDestroyed {
    platform::WindowHandle frame;
    std::intptr_t& result;
    ~PartThatSendsWhenDestroyed() { result = platform::sendMessage(frame, kProbeMessage); }
};

// What reached the derived frame while it was being destroyed.
struct DestructionProbe {
    int handledByDerivedFrame = 0;
    std::intptr_t sentFromDestructor = -1;
    std::intptr_t sentFromPart = -1;
};

// A derived frame whose handler reads a part of its own. The sending part
// is declared before that part, so it is destroyed after it.
class FrameWithParts : public CJSkinFrameWnd {
public:
    explicit FrameWithParts(DestructionProbe& probe)
        : CJSkinFrameWnd(QStringLiteral("Tessaly_FrameWithParts")),
          m_probe(probe),
          m_handle(GetWindowHandle()),
          m_sender{GetWindowHandle(), probe.sentFromPart} {}
    ~FrameWithParts() override {
        m_probe.sentFromDestructor = platform::sendMessage(m_handle, kProbeMessage);
    }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message != kProbeMessage)
            return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
        ++m_probe.handledByDerivedFrame;
        return m_participants.at(0).size();
    }

private:
    DestructionProbe& m_probe;
    platform::WindowHandle m_handle;
    PartThatSendsWhenDestroyed m_sender;
    std::vector<QString> m_participants{QStringLiteral("김철수")};
};

TEST_F(CJSkinFrameWndTest, NoMessageReachesADerivedFrameWhileItIsDestroyedHoweverItIsDeleted) {
    const struct {
        const char* how;
        void (*destroy)(QPointer<FrameWithParts>&);
    } ways[] = {
        {"delete", [](QPointer<FrameWithParts>& frame) { delete frame.data(); }},
        {"delete through its Qt base",
         [](QPointer<FrameWithParts>& frame) { delete static_cast<QObject*>(frame.data()); }},
        {"closed, deleting itself",
         [](QPointer<FrameWithParts>& frame) {
             frame->close();
             EXPECT_TRUE(
                 QTest::qWaitFor([&frame] { return frame.isNull(); }, platform::test::kBoundMs));
         }},
    };
    for (const auto& way : ways) {
        DestructionProbe probe;
        QPointer<FrameWithParts> frame = new FrameWithParts(probe);
        const platform::WindowHandle handle = frame->GetWindowHandle();
        ASSERT_FALSE(handle.isNull());
        ASSERT_EQ(platform::sendMessage(handle, kProbeMessage), 3) << way.how;
        probe.handledByDerivedFrame = 0;

        way.destroy(frame);
        EXPECT_TRUE(frame.isNull()) << way.how;
        EXPECT_EQ(probe.handledByDerivedFrame, 0) << way.how;
        EXPECT_EQ(probe.sentFromDestructor, 0) << way.how;
        EXPECT_EQ(probe.sentFromPart, 0) << way.how;
        EXPECT_FALSE(platform::isWindow(handle)) << way.how;
    }
}

struct BrokenSkinCase {
    const char* what;
    QByteArray xml;
};

TEST_F(CJSkinFrameWndTest, ABrokenSkinFailsWithTheFramesTextAndTheNewFrameClosesItself) {
    auto without = [](const char* key) {
        auto properties = frameProperties();
        properties.remove(key);
        return skinXml(properties,
                       captionButtons() + region() + viewProperties() + font() + customControl());
    };
    const std::vector<BrokenSkinCase> cases = {
        {"no hidden_frame", without("hidden_frame")},
        {"no background colour", without("background_color")},
        {"no default font", without("default_font")},
        {"no bottom picture", without("bb_file")},
        {"no region", skinXml(frameProperties(), captionButtons() + viewProperties() + font())},
        {"a region piece without its value",
         skinXml(frameProperties(),
                 captionButtons() + viewProperties() + font() +
                     R"(<region name="mainwnd_region"><rect><property name="offset_x"/>)"
                     R"(</rect></region>)")},
        {"the font element missing",
         skinXml(frameProperties(), captionButtons() + region() + viewProperties())},
    };
    for (const BrokenSkinCase& c : cases) {
        bool ok = true;
        QPointer<TestFrame> frame = skinnedFrame(c.xml, &ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(error_, kFrameFailed) << c.what;
        EXPECT_TRUE(waitUntilGone(frame)) << c.what;
        manager_.Close();
        error_.clear();
    }
}

TEST_F(CJSkinFrameWndTest, WithoutTheCaptionTextsRightOffsetTheSkinStillLoads) {
    auto properties = frameProperties();
    properties.remove("ct_text_r_offset");
    QPointer<TestFrame> frame = skinnedFrame(skinXml(
        properties, captionButtons() + region() + viewProperties() + font() + customControl()));
    EXPECT_TRUE(error_.isEmpty());
}

TEST_F(CJSkinFrameWndTest, AnUnopenedManagerAndAMissingViewKeyFailWithTheirTexts) {
    QPointer<TestFrame> frame = new TestFrame;
    frames_.append(frame);
    ASSERT_TRUE(frame->Create());
    CSkinManager closed;
    QString error;
    EXPECT_FALSE(frame->InitializeSkin(kSkin, error, &closed, false));
    EXPECT_EQ(error, QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[0x0001])."));
    EXPECT_TRUE(waitUntilGone(frame));

    bool ok = true;
    const QByteArray noViewOffset = skinXml(
        frameProperties(), captionButtons() + region() + font() + customControl() +
                               R"(<property name="view_background_color" value="250,250,240"/>)"
                               R"(<property name="view_offset_lt" x="5" y="30"/>)");
    frame = skinnedFrame(noViewOffset, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error_, QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[CJSkinView])."));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->view->GetBackgroundColor().has_value());
    EXPECT_TRUE(waitUntilGone(frame));
}

TEST_F(CJSkinFrameWndTest, AFailingReskinLeavesALiveFrameOpenAndARereadShapeUsesNoAdjustment) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    // The system frame is gone now, so the offsets of -1 stay -1 on the
    // right and bottom (and 0 on the left and top).
    QString error;
    ASSERT_TRUE(frame->InitializeSkin(kSkin, error, &manager_, false)) << error.toStdString();
    EXPECT_EQ(frame->GetSkinFrameRegion()->boundingRect(), QRect(0, 0, 401, 301));

    CSkinManager closed;
    EXPECT_FALSE(frame->InitializeSkin(kSkin, error, &closed, false));
    QTest::qWait(50);
    EXPECT_FALSE(frame.isNull());
}

struct TransparencyCase {
    int skinValue;
    double opacity;
};

TEST_F(CJSkinFrameWndTest, TheSkinsTransparencyBecomesTheWindowsOpacity) {
    const std::vector<TransparencyCase> cases = {
        {100, 1.0}, {150, 1.0}, {50, 127.0 / 255.0}, {0, 0.0}};
    for (const TransparencyCase& c : cases) {
        auto properties = frameProperties();
        properties["transparent"] = QStringLiteral(R"(value="%1")").arg(c.skinValue);
        QPointer<TestFrame> frame = skinnedFrame(skinXml(
            properties, captionButtons() + region() + viewProperties() + font() + customControl()));
        ASSERT_TRUE(frame);
        EXPECT_DOUBLE_EQ(frame->windowOpacity(), c.opacity) << c.skinValue;
        EXPECT_EQ(frame->GetTransparentPercentage(), std::min(c.skinValue, 100));
    }
}

TEST_F(CJSkinFrameWndTest, TransparencyIsClampedToAPercentage) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    frame->SetTransparentPercentage(-5);
    EXPECT_EQ(frame->GetTransparentPercentage(), 0);
    EXPECT_DOUBLE_EQ(frame->windowOpacity(), 0.0);
    frame->SetTransparentPercentage(250);
    EXPECT_EQ(frame->GetTransparentPercentage(), 100);
    EXPECT_DOUBLE_EQ(frame->windowOpacity(), 1.0);
}

struct CursorCase {
    QPoint point;
    Qt::CursorShape shape;
};

TEST_F(CJSkinFrameWndTest, TheCursorShowsTheSizingBandsAndTheCaptionBar) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const std::vector<CursorCase> cases = {
        {{2, 150}, Qt::SizeHorCursor},   {{398, 150}, Qt::SizeHorCursor},
        {{200, 2}, Qt::SizeVerCursor},   {{200, 298}, Qt::SizeVerCursor},
        {{2, 2}, Qt::SizeFDiagCursor},   {{398, 298}, Qt::SizeFDiagCursor},
        {{398, 2}, Qt::SizeBDiagCursor}, {{2, 298}, Qt::SizeBDiagCursor},
        {{200, 12}, Qt::SizeAllCursor},  {{200, 29}, Qt::ArrowCursor},
    };
    for (const CursorCase& c : cases) {
        QTest::mouseMove(frame.data(), c.point);
        EXPECT_EQ(frame->cursor().shape(), c.shape) << c.point.x() << "," << c.point.y();
    }
    // Without resizing the bands show no sizing cursor; the caption bar still
    // shows the move cursor.
    frame->SetSupportResizing(false);
    QTest::mouseMove(frame.data(), QPoint(2, 150));
    EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(frame.data(), QPoint(200, 12));
    EXPECT_EQ(frame->cursor().shape(), Qt::SizeAllCursor);
    // Nor does a press in a band start a resize then.
    const QRect before = frame->geometry();
    QTest::mousePress(frame.data(), Qt::LeftButton, {}, QPoint(398, 150));
    QTest::mouseMove(frame.data(), QPoint(440, 150));
    QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, QPoint(440, 150));
    EXPECT_EQ(frame->geometry(), before);
}

TEST_F(CJSkinFrameWndTest, ADragInTheCaptionBarMovesTheWindow) {
    QPointer<TestFrame> frame = skinnedFrame(fullSkin());
    ASSERT_TRUE(frame);
    const QPoint origin = frame->pos();
    QTest::mousePress(frame.data(), Qt::LeftButton, {}, QPoint(200, 12));
    QTest::mouseMove(frame.data(), QPoint(230, 32));
    QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_EQ(frame->pos(), origin + QPoint(30, 20));
    EXPECT_EQ(frame->size(), QSize(400, 300));
}

TEST_F(CJSkinFrameWndTest, ARightClickInTheCaptionIconAreaAsksForTheSystemMenuOnlyWithAnIcon) {
    writeFile(kSkin, "icon.png", solidPng({16, 16}, QColor(1, 2, 3)));
    for (const bool useIcon : {true, false}) {
        auto properties = frameProperties();
        properties["use_ct_icon"] = useIcon ? R"(value="true")" : R"(value="false")";
        properties["ct_icon_file"] = R"(value="icon.png")";
        QPointer<TestFrame> frame = skinnedFrame(skinXml(
            properties, captionButtons() + region() + viewProperties() + font() + customControl()));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetSettings().useCaptionIcon, useIcon);
        for (const QPoint point : {QPoint(8, 6), QPoint(24, 22), QPoint(25, 10)}) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, frame->mapToGlobal(point));
            QCoreApplication::sendEvent(frame.data(), &event);
        }
        if (useIcon) {
            ASSERT_EQ(frame->contextMenus.size(), 2);
            EXPECT_EQ(frame->contextMenus[0].first, frame.data());
            EXPECT_EQ(frame->contextMenus[1].second, frame->mapToGlobal(QPoint(24, 22)));
            EXPECT_EQ(QColor(frame->grab().toImage().pixel(16, 14)), QColor(1, 2, 3));
        } else {
            EXPECT_TRUE(frame->contextMenus.isEmpty());
        }
    }
}

TEST_F(CJSkinFrameWndTest, ACaptionIconThatDoesNotLoadIsNotUsed) {
    auto properties = frameProperties();
    properties["use_ct_icon"] = R"(value="true")";
    properties["ct_icon_file"] = R"(value="missing.png")";
    QPointer<TestFrame> frame = skinnedFrame(skinXml(
        properties, captionButtons() + region() + viewProperties() + font() + customControl()));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->GetSettings().useCaptionIcon);
}

struct RegionCase {
    const char* what;
    QByteArray pieces;
    QRect firstBounds;   // read with the sizing border's adjustment
    QRect rereadBounds;  // read again without it
};

TEST_F(CJSkinFrameWndTest, RegionPiecesAreReadWithTheSizingBordersAdjustment) {
    auto rect = [](const char* x, const char* y, const char* x2, const char* y2, int w, int h) {
        return QByteArray("<rect><property name=\"offset_x\" value=\"") + x +
               "\"/><property name=\"offset_y\" value=\"" + y +
               "\"/><property name=\"offset_x2\" value=\"" + x2 +
               "\"/><property name=\"offset_y2\" value=\"" + y2 +
               "\"/><property name=\"size\" width=\"" + QByteArray::number(w) + "\" height=\"" +
               QByteArray::number(h) + "\"/></rect>";
    };
    const std::vector<RegionCase> cases = {
        {"all zero covers the window", rect("0", "0", "0", "0", 0, 0), QRect(1, 1, 398, 298),
         QRect(0, 0, 400, 300)},
        {"a negative offset becomes 0 either way", rect("-3", "-3", "0", "0", 0, 0),
         QRect(0, 0, 399, 299), QRect(0, 0, 400, 300)},
        {"a fixed size", rect("10", "abc", "0", "0", 50, 40), QRect(11, 1, 50, 40),
         QRect(10, 0, 50, 40)},
        {"unknown pieces and properties are skipped",
         "<triangle/>" + rect("2", "2", "2", "2", 0, 0) +
             "<rect><property name=\"colour\" value=\"1\"/></rect>",
         QRect(0, 0, 400, 300), QRect(0, 0, 400, 300)},
    };
    for (const RegionCase& c : cases) {
        QPointer<TestFrame> frame = skinnedFrame(skinXml(
            frameProperties(), captionButtons() + viewProperties() + font() + customControl() +
                                   "<region name=\"mainwnd_region\">" + c.pieces + "</region>"));
        ASSERT_TRUE(frame) << c.what;
        EXPECT_EQ(frame->GetSkinFrameRegion()->boundingRect(), c.firstBounds) << c.what;
        ASSERT_TRUE(frame->InitializeSkin(kSkin, error_, &manager_, false)) << c.what;
        EXPECT_EQ(frame->GetSkinFrameRegion()->boundingRect(), c.rereadBounds) << c.what;
    }
}

TEST_F(CJSkinFrameWndTest, AnEmptyRegionLeavesTheWindowItsWholeShape) {
    QPointer<TestFrame> frame = skinnedFrame(
        skinXml(frameProperties(), captionButtons() + viewProperties() + font() + customControl() +
                                       R"(<region name="mainwnd_region"></region>)"));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->GetSkinFrameRegion().has_value());
    EXPECT_TRUE(frame->mask().isEmpty());
}

// A frame without a skinned view.
class ViewlessFrame : public TestFrame {
public:
    bool InitializeSkinView(const QString&, QString&, const CSkinManager*) override {
        SetHasView(false);
        return true;
    }
};

TEST_F(CJSkinFrameWndTest, AFrameThatClearsItsViewFlagNeverMovesItsView) {
    writeFile(kSkin, kFile, fullSkin());
    QString error;
    ASSERT_TRUE(manager_.Open(kSkin, kFile, error));
    QPointer<TestFrame> frame = new ViewlessFrame;
    frames_.append(frame);
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(frame->InitializeSkin(kSkin, error, &manager_, false)) << error.toStdString();
    frame->resize(500, 400);
    EXPECT_EQ(frame->view->adjustments, 0);
    EXPECT_NE(frame->view->geometry(), QRect(5, 30, 490, 365));
}

TEST_F(CJSkinFrameWndTest, AViewSkinnedWithDeferStaysUninitialisedUntilItsOwnerSaysSo) {
    writeFile(kSkin, kFile, fullSkin());
    QString error;
    ASSERT_TRUE(manager_.Open(kSkin, kFile, error));
    QWidget parent;
    TestView view(&parent);
    ASSERT_TRUE(view.InitializeSkin(kSkin, error, &manager_, true));
    EXPECT_FALSE(view.IsSkinInitialized());
    EXPECT_EQ(view.GetBackgroundColor(), kViewColor);
    EXPECT_EQ(view.GetOffsetLeftTop(), QPoint(5, 30));
    EXPECT_EQ(view.GetOffsetRightBottom(), QPoint(5, 5));
    view.OnParentResize(&parent, 400, 300);
    EXPECT_EQ(view.geometry(), QRect(5, 30, 390, 265));
    EXPECT_NE(view.edit.geometry(), QRect(280, 8, 100, 20));
    ASSERT_TRUE(view.InitializeSkin(kSkin, error, &manager_, false));
    view.OnParentResize(&parent, 400, 300);
    EXPECT_EQ(view.edit.geometry(), QRect(280, 8, 100, 20));
}

TEST_F(CJSkinFrameWndTest, SkippingTheViewLeavesTheRestToTheDerivedFrame) {
    writeFile(kSkin, kFile, fullSkin());
    QString error;
    ASSERT_TRUE(manager_.Open(kSkin, kFile, error));
    QPointer<TestFrame> frame = new TestFrame;
    frames_.append(frame);
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(frame->InitializeSkin(kSkin, error, &manager_, true)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("스킨 창"));
    EXPECT_NE(captionButton(*frame, skin::kCommandClose), nullptr);
    EXPECT_FALSE(frame->view->GetBackgroundColor().has_value());
    EXPECT_FALSE(frame->view->IsSkinInitialized());
}

TEST_F(CJSkinFrameWndTest, AFrameThatKeepsItsSystemFrameHasNoShapeAndNoCaptionBar) {
    auto properties = frameProperties();
    properties["hidden_frame"] = R"(value="false")";
    QPointer<TestFrame> frame = skinnedFrame(skinXml(
        properties, captionButtons() + region() + viewProperties() + font() + customControl()));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(frame->mask().isEmpty());
    QTest::mouseMove(frame.data(), QPoint(200, 12));
    EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseDClick(frame.data(), Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_FALSE(frame->isMaximized());
}

}  // namespace
