#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "controls/CHeaderCtrlEx.h"
#include "controls/CSortListCtrl.h"
#include "controls/SortArrowBitmaps.h"
#include "platform/Cp949Codec.h"

namespace {

bool isDark(QColor color) {
    return color.red() < 70 && color.green() < 70 && color.blue() < 70;
}

class CHeaderCtrlExTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_.setHorizontalHeaderLabels({QStringLiteral("이름"), QStringLiteral("부서")});
        header_ = new CHeaderCtrlEx;
        view_.setHeader(header_);
        view_.setModel(&model_);
        header_->resizeSection(0, 160);
        header_->resizeSection(1, 160);
        view_.resize(400, 120);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    QRect sectionRect(int section) const {
        return QRect(header_->sectionViewportPosition(section), 0, header_->sectionSize(section),
                     header_->height());
    }

    // The box around the dark (text) pixels that the header shows in a
    // section; empty when there are none.
    QRect darkBox(int section) {
        const QImage shown = header_->grab().toImage();
        const QRect inside = sectionRect(section).adjusted(2, 2, -2, -2) & shown.rect();
        QRect box;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (isDark(shown.pixelColor(x, y)))
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }

    void setCaption(int section, const QString& caption) {
        model_.setHeaderData(section, Qt::Horizontal, caption);
    }

    void expectCentredCaption(int section, const QString& caption) {
        const QRect box = darkBox(section);
        ASSERT_FALSE(box.isEmpty()) << caption.toStdString();
        const QRect bounds = sectionRect(section);
        const int width = QFontMetrics(header_->font()).tightBoundingRect(caption).width();
        EXPECT_NEAR(box.width(), width, 3) << caption.toStdString();
        EXPECT_NEAR(box.left() - bounds.left(), bounds.right() - box.right(), 3)
            << caption.toStdString();
        EXPECT_NEAR(box.top() - bounds.top(), bounds.bottom() - box.bottom(), 4)
            << caption.toStdString();
    }

    QStandardItemModel model_;
    QTreeView view_;
    CHeaderCtrlEx* header_ = nullptr;
};

TEST_F(CHeaderCtrlExTest, DrawsTheCaptionsCentredAndKeepsThem) {
    expectCentredCaption(0, QStringLiteral("이름"));
    expectCentredCaption(1, QStringLiteral("부서"));
    EXPECT_EQ(header_->GetCaption(0), QStringLiteral("이름"));
    EXPECT_EQ(header_->GetCaption(1), QStringLiteral("부서"));
    EXPECT_EQ(header_->GetCaption(2), QString());
}

TEST_F(CHeaderCtrlExTest, ACaptionChangedAfterTheFirstPaintIsPaintedNext) {
    expectCentredCaption(0, QStringLiteral("이름"));
    setCaption(0, QStringLiteral("WWWWWWWWWW"));
    expectCentredCaption(0, QStringLiteral("WWWWWWWWWW"));
    EXPECT_EQ(header_->GetCaption(0), QStringLiteral("WWWWWWWWWW"));
    setCaption(1, QStringLiteral("가나다라마"));
    expectCentredCaption(1, QStringLiteral("가나다라마"));
}

TEST_F(CHeaderCtrlExTest, AnEmptyCaptionLeavesTheKeptOne) {
    expectCentredCaption(0, QStringLiteral("이름"));
    setCaption(0, QString());
    expectCentredCaption(0, QStringLiteral("이름"));
    EXPECT_EQ(header_->GetCaption(0), QStringLiteral("이름"));
}

TEST_F(CHeaderCtrlExTest, CaptionsAreBlackWhateverThePalette) {
    QPalette palette = header_->palette();
    palette.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    header_->setPalette(palette);
    expectCentredCaption(0, QStringLiteral("이름"));
    const QImage shown = header_->grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            ASSERT_FALSE(c.red() > 150 && c.green() < 100 && c.blue() < 100) << x << "," << y;
        }
    }
}

// A section that runs past the right edge of a narrow list centres its
// caption in the part of it that shows, so the caption is not lost beyond
// the edge; scrolled fully into view it is centred in the whole section.
TEST_F(CHeaderCtrlExTest, ASectionPartlyInViewCentresItsCaptionInThePartShown) {
    view_.resize(230, 120);
    QApplication::processEvents();
    const int edge = header_->viewport()->width();
    ASSERT_LT(edge, sectionRect(1).right()) << "the second section runs past the edge";
    const QRect box = darkBox(1);
    ASSERT_FALSE(box.isEmpty());
    const QRect shown(sectionRect(1).left(), 0, edge - sectionRect(1).left(), header_->height());
    const int width =
        QFontMetrics(header_->font()).tightBoundingRect(QStringLiteral("부서")).width();
    EXPECT_NEAR(box.width(), width, 3);
    EXPECT_NEAR(box.left() - shown.left(), shown.right() - box.right(), 3);

    view_.horizontalScrollBar()->setValue(view_.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_GE(header_->viewport()->width() - 1, sectionRect(1).right());
    expectCentredCaption(1, QStringLiteral("부서"));
}

TEST_F(CHeaderCtrlExTest, LongCaptionsAreKeptUpToTheirByteLimit) {
    struct Case {
        QString caption;
        qsizetype keptBytes;
    };
    const Case cases[] = {
        {QString(300, u'a'), 255},
        {QString(255, u'a'), 255},
        // Two bytes a character: 127 whole characters fit.
        {QString(200, u'가'), 254},
        {QStringLiteral("a") + QString(200, u'가'), 255},
    };
    for (const Case& c : cases) {
        setCaption(1, c.caption);
        header_->grab();
        const QString kept = header_->GetCaption(1);
        EXPECT_EQ(platform::Cp949Codec::byteLength(kept), c.keptBytes) << c.keptBytes;
        EXPECT_TRUE(c.caption.startsWith(kept));
    }
}

TEST(CHeaderCtrlExSortTest, TheSortArrowStillShowsOnASortableList) {
    CSortListCtrl list;
    auto* header = new CHeaderCtrlEx;
    list.setHeader(header);
    list.InsertColumn(0, QStringLiteral("이름"), 150);
    list.InsertItem(0, QStringLiteral("나"));
    list.InsertItem(1, QStringLiteral("가"));
    QPalette palette = list.palette();
    const QColor arrow(30, 160, 60);
    palette.setColor(QPalette::Dark, arrow);
    list.setPalette(palette);
    list.resize(300, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.SortColumn(0, true);
    const QImage shown = header->grab().toImage();
    const QRect place = ReportListHeader::ImageRect(
        QRect(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height()),
        {kSortArrowSize, kSortArrowSize});
    int arrowPixels = 0;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x)
            arrowPixels += shown.pixelColor(x, y) == arrow ? 1 : 0;
    }
    EXPECT_EQ(arrowPixels, 30);
    EXPECT_EQ(header->GetCaption(0), QStringLiteral("이름"));
}

}  // namespace
