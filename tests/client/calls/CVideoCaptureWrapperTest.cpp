#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "client/calls/CVideoCaptureWrapper.h"

namespace {

// A source whose pictures the test hands out itself.
class PatternSource : public VideoFrameSource {
public:
    struct Record {
        int device = -1;
        QSize size;
        double rate = 0;
        bool open = false;
        bool running = false;
    };

    PatternSource(Record* record, bool hasDevice) : m_record(record), m_hasDevice(hasDevice) {}

    bool Open(int device, QSize size, double rate, FrameHandler handler) override {
        if (!m_hasDevice)
            return false;
        *m_record = {device, size, rate, true, false};
        m_handler = std::move(handler);
        return true;
    }
    bool Start() override { return m_record->running = m_record->open; }
    void Stop() override { m_record->running = false; }
    void Close() override {
        m_record->open = m_record->running = false;
        m_handler = nullptr;
    }

    // A picture as a camera would give it, while one would.
    void Show(const QImage& picture) {
        if (m_record->running && m_handler)
            m_handler(picture);
    }

private:
    Record* m_record;
    bool m_hasDevice;
    FrameHandler m_handler;
};

// Four coloured quarters, so a picture drawn turned or shifted shows.
QImage Pattern(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return picture;
}

class CVideoCaptureWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.setAutoFillBackground(true);
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_window.setPalette(palette);
        m_window.resize(400, 300);
        m_window.show();
    }

    QColor At(int x, int y) {
        QApplication::processEvents();
        return m_window.grab().toImage().pixelColor(x, y);
    }

    QWidget m_window;
    PatternSource::Record m_record;
    PatternSource* m_source = new PatternSource(&m_record, true);
    CVideoCaptureWrapper m_preview{&m_window, std::unique_ptr<VideoFrameSource>(m_source)};
    const QRect m_display{20, 30, 176, 144};
};

TEST_F(CVideoCaptureWrapperTest, AsksTheDeviceForSmallPicturesAtFifteenASecond) {
    ASSERT_TRUE(m_preview.Start(1, m_display));
    EXPECT_EQ(m_record.device, 1);
    EXPECT_EQ(m_record.size, QSize(176, 144));
    EXPECT_EQ(m_record.rate, 15.0);
    EXPECT_FALSE(m_preview.HasPropertyPages());
    EXPECT_FALSE(m_record.running);
    EXPECT_TRUE(m_preview.Run());
    EXPECT_TRUE(m_preview.Run());
    EXPECT_TRUE(m_record.running);
    m_preview.Teardown();
    EXPECT_FALSE(m_record.open);
    EXPECT_FALSE(m_preview.Run());
}

TEST_F(CVideoCaptureWrapperTest, DrawsThePicturesAtTheRectangleWhileRunning) {
    ASSERT_TRUE(m_preview.Start(0, m_display));
    ASSERT_TRUE(m_preview.Run());
    m_source->Show(Pattern({176, 144}));
    const struct {
        int x, y;
        QColor colour;
    } points[] = {
        {20 + 10, 30 + 10, Qt::red},      {20 + 170, 30 + 10, Qt::green},
        {20 + 10, 30 + 140, Qt::blue},    {20 + 170, 30 + 140, Qt::yellow},
        {10, 10, Qt::white},              {20 + 180, 30 + 70, Qt::white},
    };
    for (const auto& p : points)
        EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;

    // A larger picture is fitted to the rectangle.
    m_source->Show(Pattern({352, 288}));
    EXPECT_EQ(At(20 + 170, 30 + 140), QColor(Qt::yellow));
    EXPECT_EQ(At(20 + 180, 30 + 150), QColor(Qt::white));
}

TEST_F(CVideoCaptureWrapperTest, DrawsNothingBeforeRunAfterStopOrForScraps) {
    ASSERT_TRUE(m_preview.Start(0, m_display));
    m_source->Show(Pattern({176, 144}));
    EXPECT_EQ(At(30, 40), QColor(Qt::white));
    ASSERT_TRUE(m_preview.Run());
    // A picture of no more than 1000 bytes is no whole one.
    m_source->Show(Pattern({10, 10}));
    EXPECT_TRUE(m_preview.Picture().isNull());
    EXPECT_EQ(At(30, 40), QColor(Qt::white));
    m_source->Show(Pattern({176, 144}));
    EXPECT_EQ(At(30, 40), QColor(Qt::red));
    m_preview.Stop();
    EXPECT_FALSE(m_record.running);
    EXPECT_EQ(At(30, 40), QColor(Qt::white));
}

TEST(CVideoCaptureWrapper, ANoDeviceStartFailsAndAGoneWindowIsLeftAlone) {
    PatternSource::Record record;
    auto window = std::make_unique<QWidget>();
    CVideoCaptureWrapper none(window.get(), std::make_unique<PatternSource>(&record, false));
    EXPECT_FALSE(none.Start(0, {0, 0, 176, 144}));
    EXPECT_FALSE(none.Run());

    auto* source = new PatternSource(&record, true);
    CVideoCaptureWrapper preview(window.get(), std::unique_ptr<VideoFrameSource>(source));
    ASSERT_TRUE(preview.Start(0, {0, 0, 176, 144}));
    ASSERT_TRUE(preview.Run());
    window.reset();
    source->Show(Pattern({176, 144}));
    EXPECT_TRUE(preview.Picture().isNull());
}

// Through Qt Multimedia: a camera that is not there cannot be opened.
TEST(CVideoCaptureWrapper, TheCameraSourceRefusesAnUnknownDevice) {
    QWidget window;
    CVideoCaptureWrapper preview(&window);
    EXPECT_FALSE(preview.Start(10000, {0, 0, 176, 144}));
    EXPECT_FALSE(preview.Run());
    std::map<int, QString> devices{{7, QStringLiteral("left over")}};
    CVideoCaptureWrapper::EnumerateDevices(&devices);
    EXPECT_EQ(devices.count(7), 0u);
}

}  // namespace
