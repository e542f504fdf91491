#include "skin/LoadBitmapFile.h"

bool LoadBitmapFile(QImage& bitmap, const QString& path) {
    bitmap = QImage();
    return bitmap.load(path, "BMP");
}
