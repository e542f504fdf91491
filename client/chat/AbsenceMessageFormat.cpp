#include "client/chat/AbsenceMessageFormat.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "controls/WhisperFontInfo.h"
#include "core/LeadingDecimal.h"

namespace {

constexpr qsizetype kBoldAt = 0;
constexpr qsizetype kItalicAt = 1;
constexpr qsizetype kStrikeOutAt = 2;
constexpr qsizetype kUnderlineAt = 3;
constexpr qsizetype kHeightAt = 4;
constexpr qsizetype kHeightDigits = 5;
constexpr qsizetype kColorAt = 9;
constexpr qsizetype kColorDigits = 10;
constexpr qsizetype kFaceAt = 25;
constexpr double kTwipsPerPoint = 20.0;

bool flagAt(const QString& descriptor, qsizetype at) {
    return at < descriptor.size() && descriptor[at] == u'1';
}

// The number in the field, as the C library reads it; 0 when missing.
long long numberAt(const QString& descriptor, qsizetype at, qsizetype digits) {
    const QStringView field = QStringView(descriptor).mid(at, digits);
    if (field.isEmpty())
        return 0;
    // A colour of ten digits may pass the int range; read it whole.
    bool ok = false;
    const qulonglong whole = field.toULongLong(&ok);
    return ok ? static_cast<long long>(whole) : leadingDecimal(field);
}

QColor colorOf(quint32 colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

}  // namespace

int AbsenceMessageFormat::HeightTwips(const QString& descriptor) {
    return static_cast<int>(numberAt(descriptor, kHeightAt, kHeightDigits)) * 2;
}

QTextCharFormat AbsenceMessageFormat::FromDescriptor(const QString& descriptor) {
    QTextCharFormat format;
    format.setFontWeight(flagAt(descriptor, kBoldAt) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(flagAt(descriptor, kItalicAt));
    format.setFontStrikeOut(flagAt(descriptor, kStrikeOutAt));
    format.setFontUnderline(flagAt(descriptor, kUnderlineAt));
    // A height of 0 is no size a font can take; the text keeps the size of
    // the output then.
    const int twips = HeightTwips(descriptor);
    if (twips > 0)
        format.setFontPointSize(twips / kTwipsPerPoint);
    const auto colorRef = static_cast<quint32>(numberAt(descriptor, kColorAt, kColorDigits));
    format.setForeground(QBrush(colorOf(colorRef)));
    format.setFontFamilies({WhisperFontInfo::FormatFace(descriptor.mid(kFaceAt))});
    return format;
}
