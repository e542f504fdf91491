#pragma once
// The layout units of the dialogs laid out in dialog units: a quarter of the
// average character width across and an eighth of the line height down, in
// the dialog's 9-point font. The average width is that of the 52 Latin
// letters (rounded), as dialog templates are measured; a Korean font's own
// average counts its full-width syllables and would double every dialog.
// Main thread (widgets).
#include <QFont>
#include <QRect>
#include <QString>

class QFontMetrics;
class QWidget;

struct DialogUnits {
    int baseX;
    int baseY;

    // Gives `dialog` the 9-point font of `face` (with the Korean fallbacks)
    // and returns the units of that font.
    static DialogUnits SetDialogFont(QWidget& dialog, const QString& face);
    static DialogUnits OfFont(const QFontMetrics& metrics);

    QRect rect(int x, int y, int width, int height) const {
        return {x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8};
    }
};
