#include "controls/ColorListColors.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Entries = std::vector<ColorListColors::Entry>;

template <typename Match>
const ColorListColors::Entry* firstMatch(const Entries& entries, Match match) {
    const auto found = std::find_if(entries.begin(), entries.end(), match);
    return found == entries.end() ? nullptr : &*found;
}

template <typename Match>
void eraseFirst(Entries& entries, Match match) {
    const auto found = std::find_if(entries.begin(), entries.end(), match);
    if (found != entries.end())
        entries.erase(found);
}

quint8 channelDistance(SkinColorRef color, int shift) {
    return quint8(std::abs(220 - int((color >> shift) & 0xFF)));
}

}  // namespace

void ColorListColors::AddRowColor(SkinColorRef color, int row) {
    rowColors_.push_back({color, row - rowShift_, 0});
}

void ColorListColors::AddColumnColor(SkinColorRef color, int column) {
    columnColors_.push_back({color, column, 0});
}

void ColorListColors::AddCellColor(SkinColorRef color, int row, int column) {
    cellColors_.push_back({color, row - rowShift_, column});
}

void ColorListColors::RemoveRowColor(int row) {
    const int stored = row - rowShift_;
    eraseFirst(rowColors_, [stored](const Entry& e) { return e.index == stored; });
}

void ColorListColors::RemoveColumnColor(int column) {
    eraseFirst(columnColors_, [column](const Entry& e) { return e.index == column; });
}

void ColorListColors::RemoveCellColor(int row, int column) {
    const int stored = row - rowShift_;
    eraseFirst(cellColors_, [stored, column](const Entry& e) {
        return e.index == stored && e.secondIndex == column;
    });
}

void ColorListColors::SetCheckerColors(bool on, SkinColorRef colorA, SkinColorRef colorB) {
    checkerOn_ = on;
    checkerColorA_ = colorA;
    checkerColorB_ = colorB;
}

void ColorListColors::SetStripeColors(bool on, SkinColorRef oddRowColor,
                                      SkinColorRef evenRowColor) {
    stripesOn_ = on;
    stripeColorOdd_ = oddRowColor;
    stripeColorEven_ = evenRowColor;
}

void ColorListColors::ClearColors() {
    rowShift_ = 0;
    rowColors_.clear();
    columnColors_.clear();
    cellColors_.clear();
    checkerOn_ = false;
    stripesOn_ = false;
    autoTextColor_ = false;
}

void ColorListColors::OnRowInserted(int row) {
    if (row <= 0) {
        ++rowShift_;
        return;
    }
    const int stored = row - rowShift_;
    for (Entries* entries : {&rowColors_, &cellColors_}) {
        for (Entry& e : *entries) {
            if (e.index >= stored)
                ++e.index;
        }
    }
}

void ColorListColors::OnRowDeleted(int row) {
    const int stored = row - rowShift_;
    for (Entries* entries : {&rowColors_, &cellColors_}) {
        std::erase_if(*entries, [stored](const Entry& e) { return e.index == stored; });
        for (Entry& e : *entries) {
            if (e.index > stored)
                --e.index;
        }
    }
}

void ColorListColors::OnAllRowsDeleted() {
    rowShift_ = 0;
    rowColors_.clear();
    columnColors_.clear();
    cellColors_.clear();
}

std::optional<SkinColorRef> ColorListColors::BackgroundAt(int row, int column) const {
    std::optional<SkinColorRef> background;
    if (checkerOn_)
        background = (row % 2 == 0) == (column % 2 == 0) ? checkerColorA_ : checkerColorB_;
    if (stripesOn_)
        background = row % 2 != 0 ? stripeColorOdd_ : stripeColorEven_;
    const int stored = row - rowShift_;
    const Entry* cell = column < 0 ? nullptr : firstMatch(cellColors_, [&](const Entry& e) {
        return e.index == stored && e.secondIndex == column;
    });
    if (cell != nullptr)
        return cell->color;
    if (const Entry* r =
            firstMatch(rowColors_, [&](const Entry& e) { return e.index == stored; }))
        return r->color;
    if (const Entry* c =
            firstMatch(columnColors_, [&](const Entry& e) { return e.index == column; }))
        return c->color;
    return background;
}

std::vector<ColorListColors::Entry> ColorListColors::Effective(const Entries& entries) const {
    std::vector<Entry> effective = entries;
    for (Entry& e : effective)
        e.index += rowShift_;
    return effective;
}

SkinColorRef ColorListColors::ContrastingTextColor(SkinColorRef background) {
    return SkinRgb(channelDistance(background, 0), channelDistance(background, 8),
                   channelDistance(background, 16));
}
