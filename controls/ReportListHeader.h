#pragma once
// The header of a report-style list. A section's picture (the model's
// decoration for that column, such as the sort arrow) is shown at the right
// end of the section, after its caption, rather than before it.
// User-interface thread only.

#include <QHeaderView>
#include <QPixmap>

class ReportListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ReportListHeader(QWidget* parent = nullptr);

    // Room between the picture and the section's right edge.
    static constexpr int kImageMargin = 4;

    // The picture the model gives the section; null for none.
    QPixmap SectionImage(int logicalIndex) const;
    // Where SectionImage is drawn inside a section's rectangle.
    static QRect ImageRect(const QRect& section, const QSize& image);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
