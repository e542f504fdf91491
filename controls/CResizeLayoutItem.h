#pragma once
// One child of a CResizeLayout: the rectangle it had when it was registered,
// in its parent's coordinates before scrolling, and the constraints that
// bend its scaled place. Each constraint is a presence bit (1 << index) and
// a value.
// A plain value; owned by whoever holds it.

#include <array>
#include <cstdint>
#include <optional>

#include "skin/SkinRect.h"

class CResizeLayoutItem {
public:
    // Constraint indexes. Positions are in the parent's coordinates before
    // scrolling.
    enum Constraint : int {
        kMinWidth = 0,
        kMaxWidth = 1,
        kMinHeight = 2,
        kMaxHeight = 3,
        kAspectRatio = 4,  // width / height in units of 10^-ratioDecimals()
        kMinLeft = 5,
        kMaxLeft = 6,
        kMinTop = 7,
        kMaxTop = 8,
        kFixedLeft = 9,       // an offset when kLeftReference is set
        kFixedTop = 10,       // an offset when kTopReference is set
        kRightDistance = 11,  // of the right edge from the right reference
        kBottomDistance = 12,
        kLeftReference = 13,  // a point that scales, for kFixedLeft
        kTopReference = 14,
        kRightReference = 15,  // instead of the reference width, for kRightDistance
        kBottomReference = 16,
        kHorizontalCentre = 17,
        kVerticalCentre = 18,
    };
    static constexpr int kConstraintCount = 19;
    static constexpr int kDefaultRatioDecimals = 3;

    static constexpr std::uint32_t constraintBit(int index) { return 1u << index; }
    static constexpr bool isConstraintIndex(int index) {
        return index >= 0 && index < kConstraintCount;
    }

    // false for an index outside the constraints.
    bool SetConstraint(int index, int value);
    void ClearConstraint(int index);
    bool HasConstraint(int index) const;
    // false (value untouched) when the constraint is absent.
    bool GetConstraint(int index, int& value) const;
    std::optional<int> constraint(int index) const;
    // The presence bits of every constraint.
    std::uint32_t constraintBits() const { return m_present; }

    void SetRect(const SkinRect& rect) { m_rect = rect; }
    const SkinRect& rect() const { return m_rect; }

    int ratioDecimals() const { return m_ratioDecimals; }

private:
    int m_ratioDecimals = kDefaultRatioDecimals;
    std::uint32_t m_present = 0;
    std::array<std::int32_t, kConstraintCount> m_values{};
    SkinRect m_rect;
};
