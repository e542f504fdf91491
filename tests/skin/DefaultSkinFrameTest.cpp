// A skinned frame with its view from the shipped default skin "01", as a
// program finds it beside itself.
#include <QCoreApplication>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "skin/CSkinBitmapButton.h"

#include "skin/CJSkinFrameWnd.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinTextObj.h"
#include "tests/platform/TestThreads.h"
#include "tests/skin/DefaultSkinTestHelpers.h"

namespace {

const QString kSkin = QStringLiteral("01");

// A view that draws the skin's title text and logo and holds a list.
class DefaultView : public CJSkinView {
public:
    using CJSkinView::CJSkinView;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override {
        SetSkinInitialized(false);
        if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
            return false;
        if (!list.SetSkin(*manager, QStringLiteral("view_custom_list"), 0, 200, this, this,
                          errorText) ||
            !title.SetSkin(*manager, QStringLiteral("view_title_text"), errorText) ||
            !logo.SetSkin(*manager, QStringLiteral("view_logo"), errorText))
            return false;
        SetSkinInitialized(!defer);
        return true;
    }
    void SkinObjectDraw(QPainter& painter) override {
        const SkinRect client = skinRectFromQRect(rect());
        title.Draw(painter, client);
        logo.Draw(painter, client);
    }
    void SkinControlAdjustPosition() override {
        if (IsSkinInitialized())
            list.OnParentResize(this, skinRectFromQRect(rect()));
    }

    CSkinControlCustomT<QListWidget> list;
    CSkinTextObj title;
    CSkinPictureObj logo;
};

class DefaultFrame : public CJSkinFrameWnd {
public:
    DefaultFrame() : CJSkinFrameWnd(QStringLiteral("Tessaly_DefaultSkinFrame")) {}
    bool CreateView() override {
        view = new DefaultView(this);
        SetSkinView(view);
        return true;
    }
    DefaultView* view = nullptr;
};

CSkinBitmapButton* captionButton(QWidget& frame, int id) {
    for (CSkinBitmapButton* button : frame.findChildren<CSkinBitmapButton*>())
        if (button->GetControlId() == id)
            return button;
    return nullptr;
}

TEST(DefaultSkinFrameTest, OpensIsResizedByItsBorderWithItsControlsReanchoredAndClosesByItsButton) {
    CSkinManager manager;
    QString error;
    ASSERT_TRUE(manager.Open(kSkin, QStringLiteral("SkinFrame.xml"), error)) << error.toStdString();
    QPointer<DefaultFrame> frame = new DefaultFrame;
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(frame->InitializeSkin(kSkin, error, &manager, false)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    frame->move(50, 40);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.data()));
    // The caption buttons are no tab stops: none of them takes the focus
    // (and draws its focus face) when the window opens.
    QCoreApplication::processEvents();
    for (const CSkinBitmapButton* button : frame->findChildren<CSkinBitmapButton*>())
        EXPECT_FALSE(button->hasFocus()) << button->GetControlId();

    EXPECT_EQ(frame->size(), QSize(480, 360));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("테살리 스킨 창"));
    EXPECT_EQ(frame->view->geometry(), QRect(4, 30, 472, 320));
    EXPECT_EQ(frame->view->list.geometry(), QRect(10, 60, 282, 164));
    EXPECT_FALSE(frame->windowIcon().isNull());

    // The grab shows the bottom-right corner picture at its own size.
    const QImage corner(skintest::defaultSkinFolder() + QStringLiteral("frame_br.png"));
    const QImage bottom(skintest::defaultSkinFolder() + QStringLiteral("frame_bb.png"));
    ASSERT_FALSE(corner.isNull());
    ASSERT_FALSE(bottom.isNull());
    const QImage grab = frame->grab().toImage();
    const QPoint inCorner(corner.width() / 2, corner.height() / 2);
    EXPECT_EQ(QColor(grab.pixel(480 - corner.width() + inCorner.x(),
                                360 - bottom.height() + inCorner.y())),
              QColor(corner.pixel(inCorner)));

    // Drag the bottom-right corner 40 to the right and 30 down.
    const QPoint origin = frame->pos();
    QTest::mousePress(frame.data(), Qt::LeftButton, {}, QPoint(478, 358));
    QTest::mouseMove(frame.data(), QPoint(518, 388));
    QTest::mouseRelease(frame.data(), Qt::LeftButton, {}, QPoint(518, 388));
    EXPECT_EQ(frame->geometry(), QRect(origin, QSize(520, 390)));
    EXPECT_EQ(frame->view->geometry(), QRect(4, 30, 512, 350));
    EXPECT_EQ(frame->view->list.geometry(), QRect(10, 60, 322, 194));
    CSkinBitmapButton* close = captionButton(*frame, skin::kCommandClose);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->geometry(), QRect(520 - 26, 6, 20, 18));

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame.isNull(); }, platform::test::kBoundMs));
    delete frame.data();
}

}  // namespace
