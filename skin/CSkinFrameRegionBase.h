#pragma once
// One piece of a skinned frame's window shape: where it lies against the
// window's edges and how big it is. The frame's shape is the union of its
// pieces (SkinFrameShape). A plain value of the user-interface thread.

#include <cstdint>

class CSkinFrameRegionBase {
public:
    enum Kind : std::int32_t { kRect = 0, kRoundRect = 1, kElliptic = 2 };

    virtual ~CSkinFrameRegionBase() = default;

    Kind kind() const { return kind_; }

    // A negative offset X or Y counts from the right or bottom edge; a width
    // or height of 0 or less stretches the piece to X2 or Y2 from that edge.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t offsetX2 = 0;
    std::int32_t offsetY2 = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

protected:
    explicit CSkinFrameRegionBase(Kind kind) : kind_(kind) {}
    CSkinFrameRegionBase(const CSkinFrameRegionBase&) = default;
    CSkinFrameRegionBase& operator=(const CSkinFrameRegionBase&) = default;

private:
    Kind kind_;
};
