#pragma once
// The system probes and painting services of the owner-drawn menus: the
// system-version code that decides which features are asked for, the drop
// shadow and the display's colour count (all from MenuSystemValues), the
// two-pixel-step gradient fill and the box that reports a failed call.
// User-interface thread only.

#include <QRect>

#include "skin/SkinColor.h"

class QPainter;

// The system-version code: 0 not NT-based below 4; 1 NT-based below 4; 2 not
// NT-based 4.0 or any other version not listed; 3 not NT-based 4.10; 4 not
// NT-based 4.90; 5 NT-based 4; 6 NT-based 5.0; 7 NT-based 5.1 and later.
int OsVersionCode(bool ntBased, int majorVersion, int minorVersion);
// The code of the system values in force.
int GetOsVersionCode();
// 1 when menus cast a shadow, else 0.
int HasDropShadow();
// The colours the screen shows; a device that reports more than 256 (-1)
// counts as 64000.
int GetDeviceColorCount();

// Fills rect from the from colour at its start to the to colour at its end,
// along the width when horizontal, else along the height. With more than 256
// colours or without nearest, and a gradient fill available, one smooth
// gradient; otherwise the rectangle is filled with the to colour and then
// painted in strips of 2 pixels, each in its step colour (the nearest screen
// colour when nearest is set and the screen shows 256 colours or fewer).
void GradientFillRect(QPainter& painter, const QRect& rect, SkinColorRef from, SkinColorRef to,
                      bool horizontal, bool nearest);

// When errorNumber (the errno of a failed call) is not 0, a box with caption
// "Error" and the information icon showing the system's text for the
// number, or "Error message 0x<number in hex> not found" when the system has
// none; through platform::prompt().
void ShowLastErrorBox(int errorNumber);
