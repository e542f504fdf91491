#include "skin/SkinPropertyWalk.h"

#include <limits>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

qint32 SkinPropertyWalk::ToLong(const char* text) {
    const char* p = text;
    while (isBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    constexpr qint64 kLimit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = qMin(magnitude * 10 + (*p - '0'), kLimit);
    }
    const qint64 value = negative ? -magnitude : magnitude;
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), value,
                         qint64(std::numeric_limits<qint32>::max())));
}

qint32 SkinPropertyWalk::ToLong(const QString& text) {
    return ToLong(text.toUtf8().constData());
}

bool SkinPropertyWalk::ReadText(pugi::xml_node element, const char* attribute, QString& text) {
    const pugi::xml_attribute found = element.attribute(attribute);
    if (!found) {
        return false;
    }
    text = QString::fromUtf8(found.value());
    return true;
}

bool SkinPropertyWalk::ReadLong(pugi::xml_node element, const char* attribute, qint32& value) {
    const pugi::xml_attribute found = element.attribute(attribute);
    if (!found) {
        return false;
    }
    value = ToLong(found.value());
    return true;
}

bool SkinPropertyWalk::ReadBool(pugi::xml_node element, const char* attribute, bool& value) {
    const pugi::xml_attribute found = element.attribute(attribute);
    if (!found) {
        return false;
    }
    value = ToBool(found.value());
    return true;
}
