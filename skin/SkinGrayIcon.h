#pragma once
// The grey copy of an icon that disabled controls show: each pixel becomes
// the grey of its mean brightness, pure white one step darker (254), alpha
// kept; fully transparent black pixels stay as they are.

#include <QImage>
#include <QPixmap>

namespace skin {

QImage grayscaleIcon(const QImage& icon);
// Null for a null icon.
QPixmap grayscaleIcon(const QPixmap& icon);

}  // namespace skin
