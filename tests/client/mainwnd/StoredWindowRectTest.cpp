// The stored window rectangle of a kind of window and the rule that opens a
// window centred when its rectangle would put it out of sight.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/mainwnd/StoredWindowRect.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"

namespace {

TEST(StoredWindowRectTest, AMissingKeyReadsAsZero) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString path = data.filePath(QStringLiteral("Messenger.Config"));
    CIniWriter(path).WriteInt("FileInfo", "SEND_FILE_LEFT", 12);
    CIniWriter(path).WriteInt("FileInfo", "SEND_FILE_BOTTOM", 340);
    const StoredWindowRect rect =
        ReadStoredWindowRect(CIniReader(path), QStringLiteral("FileInfo"),
                             QStringLiteral("SEND_FILE_LEFT"), QStringLiteral("SEND_FILE_TOP"),
                             QStringLiteral("SEND_FILE_RIGHT"), QStringLiteral("SEND_FILE_BOTTOM"));
    EXPECT_EQ(rect, (StoredWindowRect{12, 0, 0, 340}));
    EXPECT_EQ((StoredWindowRect{10, 20, 110, 70}.ToRect()), QRect(10, 20, 100, 50));
}

TEST(StoredWindowRectTest, OffScreenMeansWhollyBesideTheScreenOnEitherAxis) {
    const QSize screen(1024, 768);
    const struct {
        const char* name;
        StoredWindowRect rect;
        bool offScreen;
    } cases[] = {
        {"never written", {0, 0, 0, 0}, true},
        {"inside", {100, 100, 500, 400}, false},
        {"left and right at 0 and before", {-400, 100, 0, 400}, true},
        {"right edge just inside", {-400, 100, 1, 400}, false},
        {"left at the width", {1024, 100, 1400, 400}, true},
        {"left one inside the width", {1023, 100, 1400, 400}, false},
        {"top and bottom at 0 and before", {100, -300, 500, 0}, true},
        {"top at the height", {100, 768, 500, 1000}, true},
        {"top one inside the height", {100, 767, 500, 1000}, false},
        {"wider than the screen", {-10, 100, 2000, 400}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStoredWindowRectOffScreen(c.rect, screen), c.offScreen) << c.name;
}

}  // namespace
