#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/CSortListCtrl.h"
#include "controls/CSortListCtrlArg.h"
#include "controls/ReportListHeader.h"
#include "controls/SortArrowBitmaps.h"
#include "platform/Cp949Codec.h"
#include "skin/CSkinControlCustomT.h"
#include "tests/controls/ReportListTestHelpers.h"

namespace {

using listtest::appendRows;
using listtest::columnTexts;
using listtest::itemData;

QByteArray cp949(const char* utf8) {
    return platform::Cp949Codec::encode(QString::fromUtf8(utf8));
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(CSortListCtrlArgTest, ComparesCodePageCharactersCaseSensitively) {
    struct Case {
        const char* left;
        const char* right;
        int expected;
    };
    const Case cases[] = {
        {"a", "a", 0},
        {"", "", 0},
        {"", "a", -1},
        {"A", "a", -1},  // upper case first: 'A' is 0x41, 'a' 0x61
        {"Z", "a", -1},
        {"ab", "a", 1},   // a longer text after its own beginning
        {"10", "9", -1},  // digits as text
        {"100", "2", -1},
        {"가", "나", -1},
        {"Z", "가", -1},  // single-byte characters before double-byte ones
        {"가a", "가b", -1},
        {"갂", "가", -1},  // the code page's order, not Unicode's (U+AC02 after U+AC00)
        {"김철수", "김철수", 0},
        {"김철수", "김영희", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CSortListCtrlArg::Compare(cp949(c.left), cp949(c.right))), c.expected)
            << c.left << " / " << c.right;
        EXPECT_EQ(sign(CSortListCtrlArg::Compare(cp949(c.right), cp949(c.left))), -c.expected)
            << c.right << " / " << c.left;
    }
}

TEST(CSortListCtrlArgTest, ALoneLeadByteAtTheEndComesBeforeTheWholeCharacter) {
    const QByteArray pair("\x81\x41", 2);
    EXPECT_LT(CSortListCtrlArg::Compare(QByteArray("\x81", 1), pair), 0);
    EXPECT_GT(CSortListCtrlArg::Compare(pair, QByteArray("\x81", 1)), 0);
    EXPECT_LT(CSortListCtrlArg::Compare(pair, QByteArray("\x81\x42", 2)), 0);
}

class CSortListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_.InsertColumn(0, QStringLiteral("이름"), 120);
        list_.InsertColumn(1, QStringLiteral("부서"), 120);
    }

    CSortListCtrl list_;
};

TEST_F(CSortListCtrlTest, SortsByTheColumnsTextInBothDirections) {
    struct Case {
        const char* what;
        QStringList texts;
        bool ascending;
        QStringList sorted;
    };
    const Case cases[] = {
        {"Korean", {"다람쥐", "가방", "나무"}, true, {"가방", "나무", "다람쥐"}},
        {"Korean descending", {"다람쥐", "가방", "나무"}, false, {"다람쥐", "나무", "가방"}},
        {"upper case before lower", {"b", "B", "a", "A"}, true, {"A", "B", "a", "b"}},
        {"numbers as text", {"9", "10", "100", "2"}, true, {"10", "100", "2", "9"}},
        {"numbers descending", {"9", "10", "100", "2"}, false, {"9", "2", "100", "10"}},
        {"Latin before Hangul", {"홍길동", "Kim", "kim"}, true, {"Kim", "kim", "홍길동"}},
        {"empty first", {"b", "", "a"}, true, {"", "a", "b"}},
    };
    for (const Case& c : cases) {
        list_.DeleteAllItems();
        appendRows(list_, c.texts);
        list_.SortColumn(0, c.ascending);
        EXPECT_EQ(columnTexts(list_, 0), c.sorted) << c.what;
    }
}

TEST_F(CSortListCtrlTest, EqualTextsKeepTheirOrderEitherWay) {
    appendRows(list_, {"b", "a", "b", "a"});
    list_.SortColumn(0, true);
    EXPECT_EQ(columnTexts(list_, 0), QStringList({"a", "a", "b", "b"}));
    EXPECT_EQ(itemData(list_), QList<quintptr>({1, 3, 0, 2}));
    list_.SortColumn(0, false);
    EXPECT_EQ(columnTexts(list_, 0), QStringList({"b", "b", "a", "a"}));
    EXPECT_EQ(itemData(list_), QList<quintptr>({0, 2, 1, 3}));
}

TEST_F(CSortListCtrlTest, ManyTiesKeepTheirOrder) {
    // Enough rows that a sort which is not stable mixes the ties up.
    QStringList texts;
    for (int i = 0; i < 200; ++i)
        texts.append((i * 7) % 3 == 0 ? QStringLiteral("나") : QStringLiteral("가"));
    appendRows(list_, texts);
    for (const bool ascending : {true, false}) {
        list_.SortColumn(0, ascending);
        for (int row = 1; row < list_.GetItemCount(); ++row) {
            if (list_.GetItemText(row, 0) == list_.GetItemText(row - 1, 0)) {
                ASSERT_LT(list_.GetItemData(row - 1), list_.GetItemData(row)) << row;
            }
        }
    }
}

TEST_F(CSortListCtrlTest, SortsByTheChosenColumnAndRowsKeepTheirOwnTextsAndData) {
    struct Person {
        QString name;
        QString department;
    };
    Person people[] = {{"김", "영업"}, {"이", "개발"}, {"박", "총무"}, {"최", ""}};
    for (Person& person : people) {
        const int row = list_.InsertItem(list_.GetItemCount(), person.name);
        list_.SetItemText(row, 1, person.department);
        list_.SetItemData(row, reinterpret_cast<quintptr>(&person));
    }
    for (const bool ascending : {true, false, true}) {
        list_.SortColumn(1, ascending);
        const QStringList departments = columnTexts(list_, 1);
        EXPECT_EQ(departments.first(), ascending ? QString() : QStringLiteral("총무"));
        for (int row = 0; row < list_.GetItemCount(); ++row) {
            const auto* person = reinterpret_cast<const Person*>(list_.GetItemData(row));
            ASSERT_NE(person, nullptr);
            EXPECT_EQ(person->name, list_.GetItemText(row, 0));
            EXPECT_EQ(person->department, list_.GetItemText(row, 1));
        }
    }
    EXPECT_EQ(people[1].name, QStringLiteral("이"));
    EXPECT_EQ(people[1].department, QStringLiteral("개발"));
}

TEST_F(CSortListCtrlTest, TheArrowShowsOnTheSortColumnOnlyAndMovesWithIt) {
    appendRows(list_, {"b", "a"});
    const ReportListModel& rows = list_.Rows();
    EXPECT_EQ(list_.GetSortColumn(), -1);
    EXPECT_TRUE(rows.GetColumnImage(0).isNull());

    list_.SortColumn(0, true);
    EXPECT_EQ(list_.GetSortColumn(), 0);
    EXPECT_EQ(rows.GetColumnImage(0).toImage(),
              SortArrowPicture(kSortArrowUpBitmapId, list_.palette()).toImage());
    EXPECT_TRUE(rows.GetColumnImage(1).isNull());

    list_.SortColumn(0, false);
    EXPECT_EQ(rows.GetColumnImage(0).toImage(),
              SortArrowPicture(kSortArrowDownBitmapId, list_.palette()).toImage());

    list_.SortColumn(1, true);
    EXPECT_EQ(list_.GetSortColumn(), 1);
    EXPECT_TRUE(rows.GetColumnImage(0).isNull());
    EXPECT_EQ(rows.GetColumnImage(1).toImage(),
              SortArrowPicture(kSortArrowUpBitmapId, list_.palette()).toImage());
}

TEST_F(CSortListCtrlTest, AColumnWithoutHeaderTakesTheArrowAwayAndShowsNone) {
    appendRows(list_, {"b", "a"});
    list_.SortColumn(1, true);
    for (const int column : {-1, 2}) {
        list_.SortColumn(column, true);
        EXPECT_EQ(list_.GetSortColumn(), column);
        EXPECT_TRUE(list_.Rows().GetColumnImage(0).isNull()) << column;
        EXPECT_TRUE(list_.Rows().GetColumnImage(1).isNull()) << column;
        // No texts in such a column: every row ties and stays where it was.
        EXPECT_EQ(columnTexts(list_, 0), QStringList({"b", "a"})) << column;
    }
}

TEST_F(CSortListCtrlTest, SortingAnEmptyListChangesOnlyTheArrow) {
    list_.SortColumn(1, false);
    EXPECT_EQ(list_.GetItemCount(), 0);
    EXPECT_EQ(list_.GetSortColumn(), 1);
    EXPECT_FALSE(list_.Rows().GetColumnImage(1).isNull());
}

TEST_F(CSortListCtrlTest, TheWaitCursorShowsDuringTheSortOnly) {
    appendRows(list_, {"b", "a"});
    std::optional<Qt::CursorShape> during;
    QObject::connect(&list_.Rows(), &QAbstractItemModel::layoutAboutToBeChanged, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        during = cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
    });
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    list_.SortColumn(0, true);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CSortListCtrlTest, SortingScrollsBackToTheFirstRow) {
    QStringList texts;
    for (int i = 0; i < 300; ++i)
        texts.append(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    appendRows(list_, texts);
    list_.resize(300, 200);
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    list_.scrollToBottom();
    ASSERT_GT(list_.verticalScrollBar()->value(), 0);
    list_.SortColumn(0, false);
    EXPECT_EQ(list_.verticalScrollBar()->value(), 0);
    EXPECT_EQ(list_.GetItemText(0, 0), QStringLiteral("299"));
}

TEST(SortArrowBitmapsTest, UpAndDownTrianglesOnMagenta) {
    for (const int id : {kSortArrowUpBitmapId, kSortArrowDownBitmapId}) {
        const QImage bitmap = LoadSortArrowBitmap(id);
        ASSERT_EQ(bitmap.size(), QSize(kSortArrowSize, kSortArrowSize)) << id;
        EXPECT_EQ(bitmap.pixel(0, 0), kSortArrowTransparent);
        EXPECT_EQ(bitmap.pixel(13, 13), kSortArrowTransparent);
        // The widths of the triangle's rows from top to bottom.
        QList<int> widths;
        for (int y = 0; y < bitmap.height(); ++y) {
            int width = 0;
            for (int x = 0; x < bitmap.width(); ++x)
                width += bitmap.pixel(x, y) == kSortArrowShadowGrey ? 1 : 0;
            if (width > 0)
                widths.append(width);
        }
        const QList<int> upward{2, 4, 6, 8, 10};
        const QList<int> downward{10, 8, 6, 4, 2};
        EXPECT_EQ(widths, id == kSortArrowUpBitmapId ? upward : downward) << id;
    }
    EXPECT_TRUE(LoadSortArrowBitmap(436).isNull());
}

TEST(SortArrowBitmapsTest, ThePictureIsTransparentAroundATriangleInThePalettesShadow) {
    QPalette palette;
    palette.setColor(QPalette::Dark, QColor(10, 120, 200));
    const QImage picture = SortArrowPicture(kSortArrowUpBitmapId, palette).toImage();
    const QImage bitmap = LoadSortArrowBitmap(kSortArrowUpBitmapId);
    ASSERT_EQ(picture.size(), bitmap.size());
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor shown = picture.pixelColor(x, y);
            if (bitmap.pixel(x, y) == kSortArrowTransparent)
                EXPECT_EQ(shown.alpha(), 0) << x << "," << y;
            else
                EXPECT_EQ(shown, QColor(10, 120, 200)) << x << "," << y;
        }
    }
    EXPECT_TRUE(SortArrowPicture(1, palette).isNull());
}

TEST_F(CSortListCtrlTest, PaintsTheArrowAtTheRightOfTheSortColumnsCaption) {
    QPalette palette = list_.palette();
    const QColor arrow(200, 30, 40);
    palette.setColor(QPalette::Dark, arrow);
    list_.setPalette(palette);
    appendRows(list_, {"나", "가"});
    list_.resize(300, 150);
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));

    // The arrow's pixels counted inside a section's picture place.
    const auto arrowPixels = [&](int column) {
        QHeaderView* header = list_.header();
        const QImage shown = header->grab().toImage();
        const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                            header->height());
        const QRect place = ReportListHeader::ImageRect(section, {kSortArrowSize, kSortArrowSize});
        int count = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x)
                count += shown.pixelColor(x, y) == arrow ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(arrowPixels(0), 0);
    list_.SortColumn(0, true);
    EXPECT_EQ(arrowPixels(0), 30);  // 2 + 4 + 6 + 8 + 10
    list_.SortColumn(1, false);
    EXPECT_EQ(arrowPixels(0), 0);
    EXPECT_EQ(arrowPixels(1), 30);

    const QImage whole = list_.grab().toImage();
    EXPECT_FALSE(whole.isNull());
    EXPECT_EQ(list_.GetItemText(0, 0), QStringLiteral("가"));
}

TEST(CSortListCtrlSkinTest, IsMadeAsASkinControl) {
    QWidget parent;
    CSkinControlCustomT<CSortListCtrl> list;
    ASSERT_TRUE(list.CreateSkinControl(0, &parent, 41));
    EXPECT_EQ(list.parentWidget(), &parent);
    EXPECT_EQ(list.GetControlId(), 41);
    list.InsertColumn(0, QStringLiteral("이름"));
    appendRows(list, {"b", "a"});
    list.SortColumn(0, true);
    EXPECT_EQ(columnTexts(list, 0), QStringList({"a", "b"}));
}

}  // namespace
