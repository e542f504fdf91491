// The transfer-progress control: its entries and states as the chat drives
// them, the overall progress of several files, and pictures of what it
// draws in each state.
#include <vector>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "addins/ferrit/CTFOWCtrl.h"

namespace {

using State = CTFOWCtrl::State;
using EntryState = CTFOWCtrl::EntryState;
using Result = CTFOWCtrl::Result;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);

QImage Picture(CTFOWCtrl& control, QSize size, QRect bounds = {}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    control.Draw(painter, bounds.isNull() ? QRect(QPoint(0, 0), size) : bounds);
    painter.end();
    return image;
}

bool HasInkIn(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != kWhite)
                return true;
        }
    }
    return false;
}

// One file is drawn in two rows: 8500 x 900 HIMETRIC at 96 dpi.
const QSize kTwoRows(321, 34);
const QSize kOneRow(321, 17);

TEST(CTFOWCtrlEntries, InitializeReadsTheFilesTheModeAndTheTotal) {
    CTFOWCtrl control;
    EXPECT_TRUE(control.Entries().empty());
    EXPECT_EQ(control.GetState(), State::Waiting);

    control.Initialize(QStringLiteral("홍길동"), 1,
                       QStringLiteral("a.txt:2048:1::b.txt:1048576:2"));
    EXPECT_FALSE(control.IsReceiving());
    EXPECT_EQ(control.UserName(), QStringLiteral("홍길동"));
    EXPECT_EQ(control.Total(), 2048u + 1048576u);
    ASSERT_EQ(control.Entries().size(), 2u);
    EXPECT_EQ(control.Entries()[1].fileName, QStringLiteral("b.txt"));

    for (int mode : {0, 2, -1}) {
        control.Initialize(QStringLiteral("peer"), mode, QStringLiteral("a.txt:100:7"));
        EXPECT_TRUE(control.IsReceiving()) << mode;
        EXPECT_EQ(control.Total(), 100u) << mode;
        EXPECT_EQ(control.Entries().size(), 1u) << mode;
    }
}

TEST(CTFOWCtrlEntries, CallsActOnTheFirstEntryOfTheirIndexInTheRightState) {
    CTFOWCtrl control;
    control.Initialize(QStringLiteral("peer"), 0, QStringLiteral("a:10:3::b:10:3::c:10:4"));

    control.UpdateTransmission(3, 40);  // not started yet: ignored
    EXPECT_EQ(control.Entries()[0].percent, 0);
    control.StartTransmission(99);  // no such file
    EXPECT_EQ(control.GetState(), State::Waiting);

    control.Update(3, QStringLiteral("saved as.txt"));
    EXPECT_EQ(control.Entries()[0].fileName, QStringLiteral("saved as.txt"));
    EXPECT_EQ(control.Entries()[1].fileName, QStringLiteral("b"));

    control.StartTransmission(3);
    EXPECT_EQ(control.GetState(), State::Started);
    EXPECT_EQ(control.Entries()[0].state, EntryState::Transmitting);
    EXPECT_EQ(control.Entries()[1].state, EntryState::Waiting);
    control.UpdateTransmission(3, 50);
    EXPECT_EQ(control.Entries()[0].percent, 50);
    control.StartTransmission(3);  // starts again from 0
    EXPECT_EQ(control.Entries()[0].percent, 0);

    // Completion takes the first file of the index not yet completed.
    control.TransmissionCompleted(3, 1);
    control.TransmissionCompleted(3, 0);
    EXPECT_EQ(control.Entries()[0].result, Result::Succeeded);
    EXPECT_EQ(control.Entries()[1].result, Result::Cancelled);
    control.UpdateTransmission(3, 70);  // both completed: ignored
    EXPECT_EQ(control.Entries()[0].percent, 0);
    EXPECT_EQ(control.GetState(), State::Started);

    // A file of another index completed twice keeps its first result.
    control.TransmissionCompleted(4, 7);
    control.TransmissionCompleted(4, 1);
    EXPECT_EQ(control.Entries()[2].result, Result::Cancelled);
    EXPECT_EQ(control.GetState(), State::AllComplete);
    int done = -1;
    int cancelled = -1;
    control.CountResults(done, cancelled);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cancelled, 2);
}

TEST(CTFOWCtrlEntries, CompletionValuesOtherThanOneCancel) {
    for (int value : {0, 2, -1, 10054}) {
        CTFOWCtrl control;
        control.Initialize(QStringLiteral("peer"), 1, QStringLiteral("a:10:1"));
        control.TransmissionCompleted(1, value);  // straight from waiting
        EXPECT_EQ(control.GetState(), State::AllComplete) << value;
        EXPECT_EQ(control.Entries()[0].result, Result::Cancelled) << value;
    }
}

TEST(CTFOWCtrlEntries, EveryCallAsksForARedraw) {
    CTFOWCtrl control;
    int redraws = 0;
    control.SetViewSink([&] { ++redraws; });
    control.Initialize(QStringLiteral("peer"), 1, QStringLiteral("a:10:1"));
    control.Update(5, QStringLiteral("x"));
    control.StartTransmission(5);
    control.UpdateTransmission(5, 1);
    control.TransmissionCompleted(5, 1);
    EXPECT_EQ(redraws, 5);
}

struct PercentCase {
    const char* description;
    std::vector<int> percents;  // per file, each started first
    int expected;
};

TEST(CTFOWCtrlEntries, OverallPercentWeighsBySizeAndStaysBelowHundred) {
    const PercentCase cases[] = {
        {"a:100:1::b:100:2", {100, 99}, 99},
        {"a:100:1::b:100:2", {100, 100}, 99},
        {"a:100:1::b:100:2", {50, 0}, 25},
        {"a:300:1::b:100:2", {50, 50}, 49},  // 37.5 and 12.5, each truncated
        {"a:300:1::b:100:2", {10, 90}, 29},
        {"a:0:1::b:0:2", {100, 100}, 0},
        {"a:0:1::b:10:2", {100, 40}, 40},
        {"a:100:1::b:100:2", {-100, 0}, 0},
    };
    for (const PercentCase& c : cases) {
        CTFOWCtrl control;
        control.Initialize(QStringLiteral("peer"), 1, QString::fromLatin1(c.description));
        for (std::size_t i = 0; i < c.percents.size(); ++i) {
            control.StartTransmission(int(i) + 1);
            control.UpdateTransmission(int(i) + 1, c.percents[i]);
        }
        EXPECT_EQ(control.OverallPercent(), c.expected) << c.description;
    }
}

TEST(CTFOWCtrlPicture, NothingWithoutFiles) {
    CTFOWCtrl control;
    control.Initialize(QStringLiteral("peer"), 1, QStringLiteral("a.txt:5:"));
    EXPECT_FALSE(HasInkIn(Picture(control, kTwoRows), QRect(QPoint(0, 0), kTwoRows)));
}

TEST(CTFOWCtrlPicture, OneFileWaitsInAFrameThenFillsItsBar) {
    CTFOWCtrl control;
    control.Initialize(QStringLiteral("peer"), 0, QStringLiteral("a.txt:100:7"));
    QImage waiting = Picture(control, kTwoRows);
    EXPECT_TRUE(HasInkIn(waiting, QRect(0, 0, 321, 16)));  // name and size
    EXPECT_EQ(waiting.pixel(0, 17), kBlack);
    EXPECT_EQ(waiting.pixel(320, 32), kBlack);

    control.UpdateTransmission(7, 50);  // before the start: no bar
    EXPECT_EQ(Picture(control, kTwoRows), waiting);

    control.StartTransmission(7);
    control.UpdateTransmission(7, 50);
    const QImage half = Picture(control, kTwoRows);
    // The bar's inside runs from x 1 to 1 + 319 / 100 * 50.
    EXPECT_EQ(half.pixel(1, 18), kGreen);
    EXPECT_EQ(half.pixel(159, 31), kGreen);
    EXPECT_EQ(half.pixel(160, 18), kWhite);
    EXPECT_EQ(half.pixel(0, 17), kBlack);
    EXPECT_EQ(half.pixel(300, 32), kBlack);

    control.UpdateTransmission(7, 0);
    EXPECT_EQ(Picture(control, kTwoRows).pixel(1, 18), kWhite);
}

TEST(CTFOWCtrlPicture, OneFileEndsWithTheTextOfItsDirectionAndResult) {
    auto finished = [](int mode, int value, const QString& peer) {
        CTFOWCtrl control;
        control.Initialize(peer, mode, QStringLiteral("a.txt:100:7"));
        control.StartTransmission(7);
        control.TransmissionCompleted(7, value);
        return Picture(control, kTwoRows);
    };
    const QImage received = finished(0, 1, QStringLiteral("peer"));
    EXPECT_EQ(received.pixel(0, 17), kWhite);  // no frame any more
    EXPECT_EQ(received.pixel(320, 32), kWhite);
    EXPECT_TRUE(HasInkIn(received, QRect(0, 17, 321, 16)));
    EXPECT_NE(received, finished(1, 1, QStringLiteral("peer")));
    EXPECT_NE(received, finished(0, 0, QStringLiteral("peer")));
    EXPECT_NE(received, finished(0, 1, QStringLiteral("other")));
    EXPECT_EQ(finished(1, 0, QStringLiteral("peer")), finished(1, 3, QStringLiteral("peer")));
}

TEST(CTFOWCtrlPicture, SeveralFilesShareOneRowWithTheControlsIcon) {
    CTFOWCtrl control;
    control.Initialize(QStringLiteral("peer"), 1, QStringLiteral("a:100:1::b:100:2"));
    const QImage waiting = Picture(control, kOneRow);
    EXPECT_EQ(waiting.pixel(4, 9), qRgb(0, 170, 0));  // the icon's arrow
    EXPECT_EQ(waiting.pixel(18, 0), kBlack);          // the frame beside it
    EXPECT_EQ(waiting.pixel(320, 15), kBlack);
    EXPECT_EQ(waiting.pixel(17, 0), kWhite);

    control.StartTransmission(1);
    control.StartTransmission(2);
    control.UpdateTransmission(1, 100);
    control.UpdateTransmission(2, 99);
    // 99 percent of the bar's inside, from x 19: up to 19 + 301 / 100 * 99.
    const QImage started = Picture(control, kOneRow);
    EXPECT_EQ(started.pixel(315, 1), kGreen);
    EXPECT_EQ(started.pixel(316, 1), kWhite);

    control.TransmissionCompleted(1, 1);
    const QImage oneDone = Picture(control, kOneRow);
    EXPECT_EQ(oneDone, started);  // not all complete yet
    control.TransmissionCompleted(2, 0);
    const QImage partly = Picture(control, kOneRow);
    EXPECT_EQ(partly.pixel(18, 0), kWhite);
    EXPECT_EQ(partly.pixel(315, 1), kWhite);

    auto allEnded = [](int first, int second) {
        CTFOWCtrl other;
        other.Initialize(QStringLiteral("peer"), 1, QStringLiteral("a:100:1::b:100:2"));
        other.TransmissionCompleted(1, first);
        other.TransmissionCompleted(2, second);
        return Picture(other, kOneRow);
    };
    EXPECT_EQ(allEnded(1, 0), partly);
    EXPECT_NE(allEnded(1, 1), partly);
    EXPECT_NE(allEnded(0, 0), partly);
    EXPECT_NE(allEnded(0, 0), allEnded(1, 1));
}

// A peer's name is shown as it is, also when it looks like a placeholder of
// the progress text.
TEST(CTFOWCtrlPicture, SeveralFilesShowThePeersNameAsItIsBesideTheProgress) {
    auto started = [](const QString& peerName) {
        CTFOWCtrl control;
        control.Initialize(peerName, 1, QStringLiteral("a:100:1::b:100:2"));
        control.StartTransmission(1);
        control.UpdateTransmission(1, 100);
        return Picture(control, kOneRow);
    };
    EXPECT_NE(started(QStringLiteral("%1")), started(QStringLiteral("%2")));
    EXPECT_NE(started(QStringLiteral("%1")), started(QStringLiteral("%3")));
}

TEST(CTFOWCtrlPicture, StaysInsideItsBounds) {
    CTFOWCtrl control;
    control.Initialize(QStringLiteral("a rather long peer name"), 0,
                       QStringLiteral("a very long file name that does not fit.txt:100:7"));
    const QRect bounds(10, 5, 100, 20);
    const QImage image = Picture(control, QSize(200, 60), bounds);
    EXPECT_EQ(image.pixel(10, 22), kBlack);  // line 2's frame, cut at the bottom
    EXPECT_EQ(image.pixel(109, 22), kBlack);
    QImage outside = image.copy();
    QPainter painter(&outside);
    painter.fillRect(bounds, kWhite);
    painter.end();
    EXPECT_FALSE(HasInkIn(outside, outside.rect()));
}

}  // namespace
