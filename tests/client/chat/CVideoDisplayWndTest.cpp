// The video window of a chat's video call and the check of the frame
// descriptions it is handed: the no-camera image before the first frame,
// frames in their colours and row order, the format fixed by the first
// valid description, dropped descriptions and short frames, white after
// 1.5 s without frames, frames from another thread, and a buffer that is
// reused.
#include <climits>
#include <cstring>
#include <memory>
#include <thread>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "client/chat/CVideoDisplayWnd.h"
#include "client/chat/VideoFrameCheck.h"
#include "core/CPictureObj.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/TimerSource.h"
#include "tests/client/chat/ParticipantDrawingSkin.h"

namespace {

using platform::ManualClock;
using platform::ManualTimerSource;
using platform::MessageDispatcher;

void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

struct Description {
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    std::size_t bytes = 44;
};

std::vector<std::uint8_t> describe(const Description& d) {
    std::vector<std::uint8_t> bytes(d.bytes, 0);
    if (bytes.size() < 20)
        return bytes;
    putU32(bytes, 0, d.headerSize);
    putU32(bytes, 4, std::uint32_t(d.width));
    putU32(bytes, 8, std::uint32_t(d.height));
    bytes[12] = 1;
    bytes[14] = std::uint8_t(d.bitCount);
    bytes[15] = std::uint8_t(d.bitCount >> 8);
    putU32(bytes, 16, d.compression);
    return bytes;
}

// A frame whose picture rows (top first) have the given colours, stored
// from the bottom unless the height is negative.
std::vector<std::uint8_t> frame(const Description& d, const std::vector<QColor>& rows) {
    const int width = d.width;
    const int height = std::abs(d.height);
    const std::size_t stride = ((std::size_t(width) * d.bitCount + 31) / 32) * 4;
    std::vector<std::uint8_t> bits(stride * std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const QColor colour = rows[std::size_t(y) % rows.size()];
        const int stored = d.height > 0 ? height - 1 - y : y;
        std::uint8_t* row = bits.data() + std::size_t(stored) * stride;
        for (int x = 0; x < width; ++x) {
            if (d.bitCount == 16) {
                const unsigned value = unsigned(colour.red() >> 3) << 10 |
                                       unsigned(colour.green() >> 3) << 5 |
                                       unsigned(colour.blue() >> 3);
                row[2 * x] = std::uint8_t(value);
                row[2 * x + 1] = std::uint8_t(value >> 8);
                continue;
            }
            const int size = d.bitCount / 8;
            row[size * x] = std::uint8_t(colour.blue());
            row[size * x + 1] = std::uint8_t(colour.green());
            row[size * x + 2] = std::uint8_t(colour.red());
        }
    }
    return bits;
}

// --- the description check ----------------------------------------------------

TEST(VideoFrameCheckTest, AcceptsUncompressedFramesOfTheShownDepths) {
    struct Case {
        Description description;
        VideoFrameFormat expected;
    };
    const Case cases[] = {
        {{320, 240, 24}, {320, 240, 24, true, 960, 230400}},
        {{640, -480, 32}, {640, 480, 32, false, 2560, 1228800}},
        {{3, 2, 16}, {3, 2, 16, true, 8, 16}},
        {{3, 1, 24}, {3, 1, 24, true, 12, 12}},
        {{4096, 2048, 32}, {4096, 2048, 32, true, 16384, 33554432}},
    };
    for (const Case& c : cases) {
        const auto format = ReadVideoFrameFormat(describe(c.description));
        ASSERT_TRUE(format) << c.description.width;
        EXPECT_EQ(*format, c.expected) << c.description.width;
    }
    // Bytes past the colour entry do not matter.
    Description longer;
    longer.bytes = 60;
    EXPECT_TRUE(ReadVideoFrameFormat(describe(longer)));
}

TEST(VideoFrameCheckTest, RefusesDescriptionsThatCannotBeShown) {
    const Description refused[] = {
        {2, 2, 24, 0, 40, 43},   // shorter than a header and a colour
        {2, 2, 24, 0, 40, 0},    // nothing
        {2, 2, 24, 0, 12, 44},   // another header
        {2, 2, 24, 0, 108, 44},  // a longer header than the 44 bytes hold
        {2, 2, 24, 1, 40, 44},   // compressed
        {2, 2, 32, 3, 40, 44},   // bit fields
        {2, 2, 8, 0, 40, 44},    // a palette
        {2, 2, 0, 0, 40, 44},        {2, 2, 15, 0, 40, 44},       {0, 2, 24, 0, 40, 44},
        {-2, 2, 24, 0, 40, 44},      {2, 0, 24, 0, 40, 44},       {4097, 2, 24, 0, 40, 44},
        {2, 4097, 24, 0, 40, 44},    {2, INT_MIN, 24, 0, 40, 44}, {INT_MAX, INT_MAX, 32, 0, 40, 44},
        {4096, 4096, 32, 0, 40, 44},  // 64 MB
    };
    for (const Description& d : refused)
        EXPECT_FALSE(ReadVideoFrameFormat(describe(d)))
            << d.width << "x" << d.height << "x" << d.bitCount << " " << d.headerSize << " "
            << d.bytes;
}

TEST(VideoFrameCheckTest, AFrameMustCoverItsPicture) {
    const auto format = ReadVideoFrameFormat(describe({3, 2, 24}));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->imageBytes, 24u);
    EXPECT_FALSE(FrameCoversFormat(*format, 0));
    EXPECT_FALSE(FrameCoversFormat(*format, 23));
    EXPECT_TRUE(FrameCoversFormat(*format, 24));
    EXPECT_TRUE(FrameCoversFormat(*format, 1000));
}

// --- the window -----------------------------------------------------------------

class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        MessageDispatcher::instance().setTimerSource(&timers);
        const QString path = folder.path() + QStringLiteral("nocamera.png");
        ASSERT_TRUE(drawingskin::writePicture(path, drawingskin::kNoCameraColour, {40, 30}));
        auto noCamera = std::make_shared<CPictureObj>();
        ASSERT_TRUE(noCamera->LoadFromFile(path));
        window = std::make_unique<CVideoDisplayWnd>(noCamera, QSize(40, 30));
        window->setGeometry(50, 50, 100, 60);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
    }

    void show(const Description& d, const std::vector<std::uint8_t>& bits) {
        window->SetFrame(describe(d), bits.data(), bits.size());
    }
    void show(const Description& d, const std::vector<QColor>& rows) { show(d, frame(d, rows)); }
    QImage picture() {
        QApplication::processEvents();
        return window->grab().toImage();
    }
    void advance(int milliseconds) {
        timers.advance(milliseconds);
        QApplication::processEvents();
    }

    drawingskin::ProgramFolder folder;
    ManualClock clock{QDateTime(QDate(2026, 1, 1), QTime(9, 0)), 1000};
    ManualTimerSource timers{clock};
    std::unique_ptr<CVideoDisplayWnd> window;
};

TEST_F(VideoWindowTest, TheNoCameraImageShowsBeforeTheFirstFrame) {
    // 40 x 30 grows into 100 x 60 as 80 x 60, centred.
    const QImage image = picture();
    EXPECT_EQ(QColor(image.pixel(50, 30)), drawingskin::kNoCameraColour);
    EXPECT_EQ(QColor(image.pixel(12, 30)), drawingskin::kNoCameraColour);
    EXPECT_EQ(QColor(image.pixel(5, 30)), QColor(Qt::white));
    EXPECT_FALSE(window->HasStarted());
}

TEST_F(VideoWindowTest, FramesShowInTheirColoursAndRowOrder) {
    struct Case {
        Description description;
    };
    // Top row red, bottom row blue, whatever the depth and row order.
    const Description cases[] = {{2, 2, 24}, {2, -2, 24}, {2, 2, 32}, {2, 2, 16}};
    for (const Description& d : cases) {
        window = std::make_unique<CVideoDisplayWnd>(nullptr, QSize());
        window->setGeometry(50, 50, 100, 60);
        window->show();
        show(d, {QColor(255, 0, 0), QColor(0, 0, 255)});
        const QImage image = picture();
        // 2 x 2 fits as 60 x 60 in the middle.
        EXPECT_EQ(QColor(image.pixel(50, 10)), QColor(255, 0, 0)) << d.height << " " << d.bitCount;
        EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(0, 0, 255)) << d.height << " " << d.bitCount;
        EXPECT_EQ(QColor(image.pixel(10, 30)), QColor(Qt::white));
        EXPECT_TRUE(window->IsFrameShown());
    }
}

TEST_F(VideoWindowTest, TheFirstDescriptionFixesTheFormat) {
    show({2, 2, 24}, {QColor(255, 0, 0)});
    // A wide frame that says so: still drawn as the first, square.
    const Description wide{4, 2, 24};
    show(wide, {QColor(0, 255, 0)});
    EXPECT_EQ(window->GetFormat()->width, 2);
    const QImage image = picture();
    EXPECT_EQ(QColor(image.pixel(50, 30)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(10, 30)), QColor(Qt::white));
    EXPECT_EQ(window->GetDroppedFrameCount(), 0u);

    // A frame shorter than the first picture is dropped; the last one stays.
    const Description tiny{1, 1, 24};
    show(tiny, {QColor(0, 0, 255)});
    EXPECT_EQ(window->GetDroppedFrameCount(), 1u);
    EXPECT_EQ(QColor(picture().pixel(50, 30)), QColor(0, 255, 0));
    window->SetFrame(describe({2, 2, 24}), nullptr, 16);
    EXPECT_EQ(window->GetDroppedFrameCount(), 2u);
}

TEST_F(VideoWindowTest, BadDescriptionsAreDroppedUntilAValidOneComes) {
    const std::vector<std::uint8_t> bits(64, 0x40);
    window->SetFrame(describe({2, 2, 24, 0, 40, 20}), bits.data(), bits.size());
    window->SetFrame(describe({2, 2, 8}), bits.data(), bits.size());
    window->SetFrame(describe({9000, 2, 24}), bits.data(), bits.size());
    EXPECT_EQ(window->GetDroppedFrameCount(), 3u);
    EXPECT_FALSE(window->HasStarted());
    EXPECT_FALSE(window->GetFormat());
    EXPECT_EQ(QColor(picture().pixel(50, 30)), drawingskin::kNoCameraColour);

    show({2, 2, 32}, {QColor(0, 255, 0)});
    ASSERT_TRUE(window->GetFormat());
    EXPECT_EQ(window->GetFormat()->bitCount, 32);
    EXPECT_EQ(QColor(picture().pixel(50, 30)), QColor(0, 255, 0));
}

TEST_F(VideoWindowTest, NoFrameForOneAndAHalfSecondsTurnsTheWindowWhite) {
    // The window's timer ticks every 1500 ms from its creation (tick 1000).
    advance(100);
    show({2, 2, 24}, {QColor(255, 0, 0)});
    advance(1400);  // the tick at 2500: only 1400 ms of silence
    EXPECT_TRUE(window->IsFrameShown());
    EXPECT_EQ(QColor(picture().pixel(50, 30)), QColor(255, 0, 0));
    advance(1500);  // the tick at 4000: 2900 ms
    EXPECT_FALSE(window->IsFrameShown());
    const QImage image = picture();
    EXPECT_EQ(QColor(image.pixel(50, 30)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(30, 30)), QColor(Qt::white));

    // The next frame shows again.
    show({2, 2, 24}, {QColor(0, 0, 255)});
    EXPECT_EQ(QColor(picture().pixel(50, 30)), QColor(0, 0, 255));
}

TEST_F(VideoWindowTest, FramesFromAnotherThreadReuseOneBuffer) {
    const Description d{320, 240, 24};
    const std::vector<std::uint8_t> red = frame(d, {QColor(255, 0, 0)});
    const std::vector<std::uint8_t> green = frame(d, {QColor(0, 255, 0)});
    show(d, red);
    const std::size_t capacity = window->GetFrameBufferCapacity();
    const std::uint8_t* data = window->GetFrameBufferData();
    EXPECT_EQ(capacity, 230400u);

    std::thread caller([&] {
        const std::vector<std::uint8_t> description = describe(d);
        std::vector<std::uint8_t> longer = red;
        longer.resize(red.size() + 5000);
        for (int i = 0; i < 50; ++i)
            window->SetFrame(description, longer.data(), longer.size());
        window->SetFrame(description, green.data(), green.size());
    });
    caller.join();
    EXPECT_EQ(window->GetFrameBufferCapacity(), capacity);
    EXPECT_EQ(window->GetFrameBufferData(), data);
    EXPECT_EQ(QColor(picture().pixel(50, 30)), QColor(0, 255, 0));
}

}  // namespace
