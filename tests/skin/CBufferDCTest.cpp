#include <functional>

#include <QImage>
#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CBufferDC.h"

namespace {

class BufferedWidget : public QWidget {
public:
    std::function<void(CBufferDC&)> paint;

protected:
    void paintEvent(QPaintEvent*) override {
        CBufferDC dc(this);
        paint(dc);
    }
};

TEST(CBufferDCTest, TheBufferReachesTheWidget) {
    BufferedWidget widget;
    widget.resize(60, 30);
    widget.paint = [](CBufferDC& dc) {
        ASSERT_NE(dc.painter(), nullptr);
        EXPECT_EQ(dc.bufferRect(), QRect(0, 0, 60, 30));
        dc.painter()->fillRect(0, 0, 60, 30, Qt::green);
        dc.painter()->fillRect(0, 0, 10, 10, Qt::red);
    };
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(50, 20), QColor(Qt::green));
}

TEST(CBufferDCTest, ASmallerRectangleKeepsTheBuffer) {
    BufferedWidget widget;
    widget.resize(60, 30);
    widget.paint = [](CBufferDC& dc) {
        dc.SetBufferRect(QRect(0, 0, 100, 20));
        dc.SetBufferRect(QRect(0, 0, 50, 50));
        EXPECT_EQ(dc.bufferRect(), QRect(0, 0, 60, 30));
        EXPECT_FALSE(dc.isResized());
        dc.painter()->fillRect(0, 0, 60, 30, Qt::blue);
    };
    EXPECT_EQ(widget.grab().toImage().pixelColor(30, 15), QColor(Qt::blue));
}

TEST(CBufferDCTest, AGrownBufferKeepsTheDrawingAndThePainter) {
    BufferedWidget widget;
    widget.resize(60, 30);
    widget.paint = [](CBufferDC& dc) {
        QPainter& painter = *dc.painter();
        painter.fillRect(0, 0, 60, 30, Qt::red);
        painter.setPen(QPen(Qt::blue, 1));
        dc.SetBufferRect(QRect(0, 0, 120, 60));
        EXPECT_TRUE(dc.isResized());
        EXPECT_EQ(dc.bufferRect(), QRect(0, 0, 120, 60));
        EXPECT_EQ(&painter, dc.painter());
        EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
        painter.drawLine(40, 0, 40, 59);
        painter.fillRect(60, 0, 60, 60, Qt::yellow);
    };
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(40, 20), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(59, 29), QColor(Qt::red));
}

TEST(CBufferDCTest, NoWidgetNoPainter) {
    CBufferDC dc(nullptr);
    EXPECT_EQ(dc.painter(), nullptr);
    dc.SetBufferRect(QRect(0, 0, 10, 10));
    EXPECT_FALSE(dc.isResized());
}

}  // namespace
