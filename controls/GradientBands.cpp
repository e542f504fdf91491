#include "controls/GradientBands.h"

namespace {

int channel(SkinColorRef color, int shift) {
    return int((color >> shift) & 0xFF);
}

int bandChannel(int band, SkinColorRef startColor, SkinColorRef endColor, int shift) {
    const int from = channel(startColor, shift);
    const int to = channel(endColor, shift);
    return int(double(band) * (to - from) / kGradientBandCount + from);
}

}  // namespace

std::array<GradientBand, kGradientBandCount> gradientBands(int start, int extent,
                                                           SkinColorRef startColor,
                                                           SkinColorRef endColor) {
    std::array<GradientBand, kGradientBandCount> bands;
    const double step = double(extent) / kGradientBandCount;
    for (int i = 0; i < kGradientBandCount; ++i) {
        GradientBand& band = bands[std::size_t(i)];
        band.begin = start + int(i * step);
        band.end = start + int((i + 1) * step);
        band.color = SkinRgb(quint8(bandChannel(i, startColor, endColor, 0)),
                             quint8(bandChannel(i, startColor, endColor, 8)),
                             quint8(bandChannel(i, startColor, endColor, 16)));
    }
    return bands;
}
