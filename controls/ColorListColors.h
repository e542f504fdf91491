#pragma once
// The colours of a coloured list, apart from any window: background colours
// per row, per column and per cell (kept in the order added; the first
// entry that matches counts), a checkerboard or striped pattern beneath
// them, and the choice of a contrasting text colour. Entries follow their
// rows when rows are inserted or deleted.
// User-interface thread only (owned by its list).

#include <optional>
#include <vector>

#include "skin/SkinColor.h"

class ColorListColors {
public:
    struct Entry {
        SkinColorRef color;
        int index;
        // The column of a cell entry; unused otherwise.
        int secondIndex;
    };

    void AddRowColor(SkinColorRef color, int row);
    void AddColumnColor(SkinColorRef color, int column);
    void AddCellColor(SkinColorRef color, int row, int column);
    // Each removes the first matching entry, if there is one.
    void RemoveRowColor(int row);
    void RemoveColumnColor(int column);
    void RemoveCellColor(int row, int column);
    // Colour A for cells whose row and column are both even or both odd,
    // colour B for the others.
    void SetCheckerColors(bool on, SkinColorRef colorA, SkinColorRef colorB);
    void SetStripeColors(bool on, SkinColorRef oddRowColor, SkinColorRef evenRowColor);
    void SetAutoTextColor(bool on) { autoTextColor_ = on; }
    bool IsAutoTextColor() const { return autoTextColor_; }
    // Drops every entry and switches the patterns and the text colour off.
    void ClearColors();

    // A row was inserted at `row`: entries of that row and below move down.
    void OnRowInserted(int row);
    // The row was deleted: its entries go, those below move up.
    void OnRowDeleted(int row);
    // Every row was deleted: every entry goes, column entries included; the
    // patterns stay.
    void OnAllRowsDeleted();

    // The background of a cell: a cell entry, else a row entry, else a
    // column entry, else the pattern (stripes before checker); nothing when
    // none applies, and the list's own background shows.
    std::optional<SkinColorRef> BackgroundAt(int row, int column) const;
    // The text colour that stands out from `background`: 220 minus each
    // channel, taken as an absolute value.
    static SkinColorRef ContrastingTextColor(SkinColorRef background);

    // Copies, with the rows' indexes as they stand.
    std::vector<Entry> RowColors() const { return Effective(rowColors_); }
    const std::vector<Entry>& ColumnColors() const { return columnColors_; }
    std::vector<Entry> CellColors() const { return Effective(cellColors_); }

private:
    std::vector<Entry> Effective(const std::vector<Entry>& entries) const;

    // Row and cell entries keep their row less rowShift_: a row inserted on
    // top, which moves every entry down, is one step of the shift instead
    // of a pass over the entries (lists that fill newest first).
    int rowShift_ = 0;
    std::vector<Entry> rowColors_;
    std::vector<Entry> columnColors_;
    std::vector<Entry> cellColors_;
    SkinColorRef checkerColorB_ = 0;
    SkinColorRef checkerColorA_ = 0;
    SkinColorRef stripeColorOdd_ = 0;
    SkinColorRef stripeColorEven_ = 0;
    bool checkerOn_ = false;
    bool stripesOn_ = false;
    bool autoTextColor_ = false;
};
