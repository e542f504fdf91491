#include "controls/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

#include "platform/FontFaces.h"

DialogUnits DialogUnits::SetDialogFont(QWidget& dialog, const QString& face) {
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(face));
    font.setPointSize(9);
    dialog.setFont(font);
    return OfFont(QFontMetrics(dialog.font()));
}

DialogUnits DialogUnits::OfFont(const QFontMetrics& metrics) {
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int letters = metrics.horizontalAdvance(kLetters);
    return {qMax(1, (letters / 26 + 1) / 2), qMax(1, metrics.height())};
}
