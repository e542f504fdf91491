#pragma once
// A list header that draws the column captions itself: centred on one line
// (in the part of the section in view), in black, with nothing painted
// behind the text. It keeps the captions it
// has drawn; a caption the model gives later replaces the kept one on the
// next paint, an empty one leaves it. Section pictures (the sort arrow) are
// drawn as by ReportListHeader.
// User-interface thread only.

#include <map>

#include <QString>

#include "controls/ReportListHeader.h"

class CHeaderCtrlEx : public ReportListHeader {
    Q_OBJECT
public:
    explicit CHeaderCtrlEx(QWidget* parent = nullptr);
    ~CHeaderCtrlEx() override;

    // The longest caption kept, in code page 949 bytes; a longer one is cut
    // there (never inside a double-byte character).
    static constexpr int kMaxCaptionBytes = 255;

    // The caption kept for that section; "" when none has been drawn.
    QString GetCaption(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    // Filled while painting, hence mutable: paint handlers are const.
    mutable std::map<int, QString> captions_;
};
