#include "client/chat/ChatFontDescriptor.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "controls/WhisperFontInfo.h"
#include "core/LeadingDecimal.h"
#include "platform/FontFaces.h"
#include "platform/FontUnits.h"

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

namespace chat {

int DescriptorHeightTwips(const QString& descriptor, int twipsPerHeightUnit) {
    return static_cast<int>(numberAt(descriptor, kHeightAt, kHeightDigits)) * twipsPerHeightUnit;
}

QTextCharFormat CharFormatFromDescriptor(const QString& descriptor, int twipsPerHeightUnit) {
    QTextCharFormat format;
    format.setFontWeight(flagAt(descriptor, kBoldAt) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(flagAt(descriptor, kItalicAt));
    format.setFontStrikeOut(flagAt(descriptor, kStrikeOutAt));
    format.setFontUnderline(flagAt(descriptor, kUnderlineAt));
    // A height of 0 is no size a font can take; the text keeps the size of
    // the output then.
    const int twips = DescriptorHeightTwips(descriptor, twipsPerHeightUnit);
    if (twips > 0)
        format.setFontPointSize(platform::pointsFromTwips(twips));
    const auto colorRef = static_cast<quint32>(numberAt(descriptor, kColorAt, kColorDigits));
    format.setForeground(QBrush(colorOf(colorRef)));
    const QString face = WhisperFontInfo::FormatFace(descriptor.mid(kFaceAt));
    if (!face.isEmpty())
        format.setFontFamilies(platform::withKoreanFallbacks(face));
    return format;
}

}  // namespace chat
