#include "controls/WhisperFontInfo.h"

#include <utility>

#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "platform/Cp949Codec.h"
#include "platform/FontUnits.h"

namespace {

const QString kFace = QStringLiteral("FONT_FACE");
const QString kSize = QStringLiteral("FONT_SIZE");
const QString kColor = QStringLiteral("FONT_COLOR");
const QString kStrike = QStringLiteral("FONT_STRIKE");
const QString kUnderline = QStringLiteral("FONT_UNDERLINE");
const QString kBold = QStringLiteral("FONT_BOLD");
const QString kItalic = QStringLiteral("FONT_ITALIC");
const QString kCharSet = QStringLiteral("FONT_CHARSET");

constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

WhisperFontInfo::WhisperFontInfo(QString configFilePath)
    : configFilePath_(std::move(configFilePath)) {}

WhisperFontValues WhisperFontInfo::Read() const {
    const CIniReader reader(configFilePath_);
    const QString section = QString::fromLatin1(kSection);
    const WhisperFontValues defaults;
    WhisperFontValues values;

    values.face = reader.GetString(section, kFace, QString());
    if (values.face.isEmpty())
        values.face = defaults.face;

    // GetInt reads the leading digits, so "abc" is 0 and falls back here.
    values.size = reader.GetInt(section, kSize, defaults.size);
    if (values.size > kMaxSize || values.size < kMinSize)
        values.size = defaults.size;

    values.color = static_cast<quint32>(reader.GetInt(section, kColor, 0));

    const auto isOn = [&](const QString& key) {
        return reader.GetString(section, key, QString()) == QLatin1String("1");
    };
    values.strikeOut = isOn(kStrike);
    values.underline = isOn(kUnderline);
    values.bold = isOn(kBold);
    values.italic = isOn(kItalic);
    values.charSet = static_cast<quint8>(reader.GetInt(section, kCharSet, defaults.charSet));
    return values;
}

void WhisperFontInfo::Write(const WhisperFontValues& values) const {
    const CIniWriter writer(configFilePath_);
    const QString section = QString::fromLatin1(kSection);
    writer.WriteString(section, kFace, values.face);
    writer.WriteInt(section, kSize, values.size);
    writer.WriteString(section, kColor, QString::number(values.color));
    writer.WriteString(section, kStrike, flagText(values.strikeOut));
    writer.WriteString(section, kUnderline, flagText(values.underline));
    writer.WriteString(section, kBold, flagText(values.bold));
    writer.WriteString(section, kItalic, flagText(values.italic));
    writer.WriteInt(section, kCharSet, values.charSet);
}

QString WhisperFontInfo::FormatFace(const QString& face) {
    return platform::Cp949Codec::leftBytes(face, SkinLogFont::kMaxFaceNameBytes);
}

SkinLogFont WhisperFontInfo::MirrorFor(const WhisperFontValues& values) {
    SkinLogFont mirror;
    mirror.SetFaceName(values.face);
    mirror.lfHeight = platform::pixelsAt96DpiFromTenthPoints(values.size);
    mirror.lfWidth = mirror.lfHeight;
    mirror.lfWeight = values.bold ? kBoldWeight : kNormalWeight;
    mirror.lfItalic = values.italic ? 1 : 0;
    mirror.lfUnderline = values.underline ? 1 : 0;
    mirror.lfStrikeOut = values.strikeOut ? 1 : 0;
    return mirror;
}

QString WhisperFontInfo::Descriptor(const SkinLogFont& mirror,
                                    const DefaultCharFormatFields& format) {
    return flagText(mirror.lfWeight == kBoldWeight) + flagText(mirror.lfItalic != 0) +
           flagText(mirror.lfStrikeOut != 0) + flagText(mirror.lfUnderline != 0) +
           QString::asprintf("%05d%010lu%06d", format.heightTwips,
                             static_cast<unsigned long>(format.color), format.charSet) +
           format.face;
}
