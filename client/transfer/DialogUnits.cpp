#include "client/transfer/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

#include "platform/FontFaces.h"

DialogUnits DialogUnits::SetDialogFont(QWidget& dialog, const QString& face) {
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(face));
    font.setPointSize(9);
    dialog.setFont(font);
    const QFontMetrics metrics(dialog.font());
    return {qMax(1, metrics.averageCharWidth()), qMax(1, metrics.height())};
}
