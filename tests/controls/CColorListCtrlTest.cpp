#include <QFont>
#include <QImage>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/CColorListCtrl.h"
#include "skin/CSkinControlCustomT.h"
#include "tests/controls/ReportListTestHelpers.h"

namespace {

constexpr SkinColorRef kRed = 0x0000FF;
constexpr SkinColorRef kNoticeRed = 0xB7B7FF;
constexpr SkinColorRef kBlue = 0xFF0000;

class CColorListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_.InsertColumn(0, QStringLiteral("제목"), 100);
        list_.InsertColumn(1, QStringLiteral("보낸 사람"), 100);
        for (int row = 0; row < 6; ++row)
            list_.InsertItem(row, QString());
    }

    void show() {
        // No current row: its focus frame would tint the colours looked at.
        list_.setFocusPolicy(Qt::NoFocus);
        list_.resize(260, 220);
        list_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    }

    // The colour shown near the right end of a cell, clear of its text.
    QColor shownAt(int row, int column) {
        const QRect cell = list_.visualRect(list_.Rows().index(row, column));
        const QImage shown = list_.viewport()->grab().toImage();
        return shown.pixelColor(cell.right() - 3, cell.center().y());
    }

    CColorListCtrl list_;
};

TEST_F(CColorListCtrlTest, PaintsRowColumnAndCellColoursWithTheirPrecedence) {
    list_.AddColumnColor(kBlue, 1);
    list_.AddRowColor(kNoticeRed, 2);
    list_.AddCellColor(kRed, 2, 1);
    show();
    const QColor base = list_.palette().color(QPalette::Base);
    EXPECT_EQ(shownAt(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(shownAt(2, 0), QColor(0xFF, 0xB7, 0xB7));
    EXPECT_EQ(shownAt(0, 1), QColor(0, 0, 255));
    EXPECT_EQ(shownAt(0, 0), base);
    list_.RemoveCellColor(2, 1);
    EXPECT_EQ(shownAt(2, 1), QColor(0xFF, 0xB7, 0xB7));
}

TEST_F(CColorListCtrlTest, PaintsTheStripesOverTheChecker) {
    list_.SetCheckerColors(true, SkinRgb(10, 10, 10), SkinRgb(20, 20, 20));
    show();
    EXPECT_EQ(shownAt(0, 0), QColor(10, 10, 10));
    EXPECT_EQ(shownAt(0, 1), QColor(20, 20, 20));
    EXPECT_EQ(shownAt(1, 1), QColor(10, 10, 10));
    list_.SetStripeColors(true, SkinRgb(30, 30, 30), SkinRgb(40, 40, 40));
    EXPECT_EQ(shownAt(0, 1), QColor(40, 40, 40));
    EXPECT_EQ(shownAt(1, 0), QColor(30, 30, 30));
    list_.ClearColors();
    EXPECT_EQ(shownAt(1, 0), list_.palette().color(QPalette::Base));
}

TEST_F(CColorListCtrlTest, TheAutomaticTextColourIsPainted) {
    QFont big = list_.font();
    big.setPixelSize(30);
    big.setBold(true);
    list_.setFont(big);
    list_.SetItemText(1, 0, QStringLiteral("■■■"));
    list_.AddRowColor(kRed, 1);
    show();
    const auto countTextPixels = [&] {
        const QImage shown = list_.viewport()->grab().toImage();
        const QRect cell = list_.visualRect(list_.Rows().index(1, 0));
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x)
                count += shown.pixelColor(x, y) == QColor(35, 220, 220) ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(countTextPixels(), 0);
    list_.SetAutoTextColor(true);
    EXPECT_GT(countTextPixels(), 20);
}

TEST_F(CColorListCtrlTest, ColoursFollowTheirRowsAsRowsComeAndGo) {
    list_.AddRowColor(kNoticeRed, 3);
    list_.AddCellColor(kRed, 3, 1);
    list_.AddColumnColor(kBlue, 0);
    list_.InsertItem(0, QStringLiteral("new"));
    EXPECT_EQ(list_.GetColors().BackgroundAt(4, 1), kRed);
    EXPECT_EQ(list_.GetColors().BackgroundAt(4, 0), kNoticeRed);
    EXPECT_EQ(list_.GetColors().BackgroundAt(3, 0), kBlue);
    show();
    EXPECT_EQ(shownAt(4, 0), QColor(0xFF, 0xB7, 0xB7));

    list_.DeleteItem(4);
    EXPECT_TRUE(list_.GetColors().RowColors().empty());
    EXPECT_TRUE(list_.GetColors().CellColors().empty());
    EXPECT_EQ(shownAt(4, 0), QColor(0, 0, 255));

    list_.AddRowColor(kNoticeRed, 5);
    list_.DeleteItem(0);
    EXPECT_EQ(list_.GetColors().BackgroundAt(4, 1), kNoticeRed);
}

TEST_F(CColorListCtrlTest, SeveralRowsAtOnceMoveTheEntriesByTheirCount) {
    QStandardItemModel model(5, 2);
    list_.setModel(&model);
    list_.AddRowColor(kRed, 2);
    list_.AddRowColor(kBlue, 4);
    model.insertRows(1, 3);
    EXPECT_EQ(list_.GetColors().BackgroundAt(5, 0), kRed);
    EXPECT_EQ(list_.GetColors().BackgroundAt(7, 0), kBlue);
    model.removeRows(4, 3);  // rows 4 to 6: the red one goes
    EXPECT_EQ(list_.GetColors().BackgroundAt(4, 0), kBlue);
    EXPECT_EQ(list_.GetColors().RowColors().size(), 1u);
    // The list's own rows no longer move the colours.
    list_.InsertItem(0, QString());
    EXPECT_EQ(list_.GetColors().BackgroundAt(4, 0), kBlue);
    list_.setModel(&list_.Rows());
}

TEST_F(CColorListCtrlTest, DeletingAllRowsDropsEveryEntryAndKeepsThePattern) {
    list_.AddRowColor(kRed, 1);
    list_.AddColumnColor(kBlue, 1);
    list_.SetStripeColors(true, SkinRgb(30, 30, 30), SkinRgb(40, 40, 40));
    list_.DeleteAllItems();
    EXPECT_TRUE(list_.GetColors().RowColors().empty());
    EXPECT_TRUE(list_.GetColors().ColumnColors().empty());
    for (int row = 0; row < 3; ++row)
        list_.InsertItem(row, QString());
    show();
    EXPECT_EQ(shownAt(1, 1), QColor(30, 30, 30));
    EXPECT_EQ(shownAt(2, 1), QColor(40, 40, 40));
}

TEST(CColorListCtrlSkinTest, IsMadeAsASkinControl) {
    QWidget parent;
    CSkinControlCustomT<CColorListCtrl> list;
    ASSERT_TRUE(list.CreateSkinControl(0, &parent, 12));
    EXPECT_EQ(list.parentWidget(), &parent);
    list.InsertColumn(0, QStringLiteral("제목"));
    list.InsertItem(0, QStringLiteral("a"));
    list.AddRowColor(kNoticeRed, 0);
    list.InsertItem(0, QStringLiteral("b"));
    EXPECT_EQ(list.GetColors().BackgroundAt(1, 0), kNoticeRed);
}

}  // namespace
