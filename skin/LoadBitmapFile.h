#pragma once
// Replaces a bitmap by the Windows bitmap (BMP) file at path, at the file's
// own size. A file that cannot be loaded, or holds another format, leaves
// the bitmap empty.

#include <QImage>
#include <QString>

bool LoadBitmapFile(QImage& bitmap, const QString& path);
