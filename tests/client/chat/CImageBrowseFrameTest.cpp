#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/chat/CImageBrowseFrame.h"
#include "client/chat/CImageBrowseView.h"

namespace {

const QRgb kPicture = qRgb(0x20, 0x60, 0xa0);
const QRgb kCorner = qRgb(0xe0, 0x10, 0x10);
const QRgb kWhite = qRgb(0xff, 0xff, 0xff);

class ImageBrowseFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<CImageBrowseFrame*>(window))
                delete window;
        }
    }

    // A picture of one colour with a marked bottom-right corner pixel.
    QString Picture(QSize size, const char* name = "picture.png") {
        QImage image(size, QImage::Format_RGB32);
        image.fill(kPicture);
        image.setPixel(size.width() - 1, size.height() - 1, kCorner);
        const QString path = folder_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

    static QImage Shown(CImageBrowseView* view) {
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir folder_;
};

TEST_F(ImageBrowseFrameTest, OpensAtThePictureSizeCentredWithoutMaximise) {
    const QString title = QString::fromUtf8("홍길동 님의 원본 사진 보기");
    CImageBrowseFrame* frame =
        CImageBrowseFrame::OpenImageBrowser(title, Picture(QSize(300, 200)), nullptr);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_EQ(frame->View()->viewport()->size(), QSize(300, 200));
    EXPECT_EQ(frame->View()->GetImageSize(), QSize(300, 200));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->View()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(frame->View()->verticalScrollBar()->isVisible());
    const QRect screen = Screen();
    EXPECT_EQ(frame->frameGeometry().center(), screen.center());
    EXPECT_EQ(frame->frameGeometry().topLeft(),
              QPoint((screen.width() - frame->frameGeometry().width()) / 2,
                     (screen.height() - frame->frameGeometry().height()) / 2) +
                  screen.topLeft());

    const QImage shown = Shown(frame->View());
    EXPECT_EQ(shown.pixel(0, 0), kPicture);
    EXPECT_EQ(shown.pixel(299, 199), kCorner);
}

TEST_F(ImageBrowseFrameTest, APictureLargerThanTheScreenScrollsToItsCorner) {
    const QRect screen = Screen();
    const QSize big = screen.size() + QSize(700, 500);
    CImageBrowseFrame* frame = CImageBrowseFrame::OpenImageBrowser("big", Picture(big), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

    EXPECT_EQ(frame->frameGeometry(), screen);
    CImageBrowseView* view = frame->View();
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(view->GetImageRect(), QRect(QPoint(0, 0), big));

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    const QImage shown = Shown(view);
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), kCorner);
    EXPECT_EQ(shown.pixel(shown.width() - 2, shown.height() - 1), kPicture);
    EXPECT_EQ(view->horizontalScrollBar()->pageStep(), view->viewport()->width());
    EXPECT_EQ(view->horizontalScrollBar()->singleStep(), view->viewport()->width() / 10);
}

TEST_F(ImageBrowseFrameTest, AWiderWindowCentresThePictureAcrossOnWhite) {
    CImageBrowseFrame* frame =
        CImageBrowseFrame::OpenImageBrowser("wide", Picture(QSize(300, 200)), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(501, 300);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame->View()->viewport()->size() == QSize(501, 300); }));

    CImageBrowseView* view = frame->View();
    EXPECT_EQ(view->GetImageRect(), QRect(100, 0, 300, 200));
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    const QImage shown = Shown(view);
    EXPECT_EQ(shown.pixel(99, 10), kWhite);
    EXPECT_EQ(shown.pixel(100, 0), kPicture);
    EXPECT_EQ(shown.pixel(399, 199), kCorner);
    EXPECT_EQ(shown.pixel(400, 10), kWhite);
    EXPECT_EQ(shown.pixel(200, 200), kWhite);
    EXPECT_EQ(shown.pixel(500, 299), kWhite);
}

TEST_F(ImageBrowseFrameTest, EveryCallOpensItsOwnViewerThatFreesItselfWhenClosed) {
    const QString path = Picture(QSize(40, 30));
    QPointer<CImageBrowseFrame> first = CImageBrowseFrame::OpenImageBrowser("a", path, nullptr);
    QPointer<CImageBrowseFrame> second = CImageBrowseFrame::OpenImageBrowser("a", path, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    first->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    EXPECT_TRUE(second && second->isVisible());
}

TEST_F(ImageBrowseFrameTest, AViewerOutlivesTheWindowThatOpenedIt) {
    auto* owner = new QWidget;
    owner->show();
    QPointer<CImageBrowseFrame> frame =
        CImageBrowseFrame::OpenImageBrowser("a", Picture(QSize(40, 30)), owner);
    delete owner;
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(ImageBrowseFrameTest, APictureThatCannotBeDecodedClosesTheViewer) {
    const QString garbage = folder_.filePath("broken.png");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\nthis is not the rest of a picture");
    file.close();

    for (const QString& path : {garbage, folder_.filePath("missing.png")}) {
        SCOPED_TRACE(qPrintable(path));
        QPointer<CImageBrowseFrame> frame = CImageBrowseFrame::OpenImageBrowser("x", path, nullptr);
        ASSERT_TRUE(frame);
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(frame->View()->GetImageSize(), QSize(0, 0));
        EXPECT_EQ(frame->View()->GetImageRect(), QRect(0, 0, 0, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }));
    }
}

}  // namespace
