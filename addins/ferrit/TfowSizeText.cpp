#include "addins/ferrit/TfowSizeText.h"

QString TfowSizeText(std::uint64_t bytes) {
    if (bytes < 1024)
        return QStringLiteral("1KB");
    const QString digits = QString::number(bytes / 1024);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return grouped + QStringLiteral("KB");
}
