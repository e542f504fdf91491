#pragma once
// What a skinned frame reads from its skin: the "mainwnd_" properties, with
// the values a frame has before its skin is read. A plain value.

#include <QPoint>
#include <QString>

#include "skin/SkinColor.h"
#include "skin/SkinRect.h"

struct SkinFrameSettings {
    QString iconFile;
    SkinColorRef backgroundColor = SkinRgb(255, 255, 255);
    qint32 minWidth = 0;
    qint32 minHeight = 0;
    qint32 defaultWidth = 0;
    qint32 defaultHeight = 0;
    // Only kept and reported; the frame does not act on it.
    bool minimizingAllowed = true;
    bool maximizingAllowed = true;
    bool resizingAllowed = true;
    qint32 resizeHitLimit = 5;
    SkinRect captionIconArea;
    bool useCaptionIcon = false;
    QString captionIconFile;
    bool useCaptionText = true;
    SkinColorRef captionTextColor = 0;
    QString captionText;
    QPoint captionTextLeftTop;
    qint32 captionTextRightOffset = 0;
    qint32 captionTextHeight = 0;
    QPoint captionBarLeftTop;
    qint32 captionBarRightOffset = 0;
    qint32 captionBarHeight = 0;
    bool hiddenFrame = false;
};
