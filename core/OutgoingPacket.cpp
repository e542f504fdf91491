#include "core/OutgoingPacket.h"

#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr QChar kFieldEnd = u'\t';
constexpr QChar kPacketEnd = u'\f';

bool isFramingCharacter(QChar ch) {
    return ch == u'\t' || ch == u'\f' || ch == u'\r' || ch == u'\n' || ch == QChar(0);
}

}  // namespace

OutgoingPacket::OutgoingPacket(QStringView command) {
    text_.append(command);
    require(isClean(command));
}

OutgoingPacket& OutgoingPacket::field(QStringView text) {
    require(isClean(text));
    return builtField(text);
}

OutgoingPacket& OutgoingPacket::strippedField(QStringView text) {
    return builtField(stripped(text));
}

OutgoingPacket& OutgoingPacket::number(long long value) {
    return builtField(QString::number(value));
}

OutgoingPacket& OutgoingPacket::handle(platform::WindowHandle window) {
    return builtField(window.toText());
}

OutgoingPacket& OutgoingPacket::enciphered(const QString& plainText) {
    QString cipherText;
    SeedEncryptString(plainText, cipherText);
    return builtField(cipherText);
}

OutgoingPacket& OutgoingPacket::builtField(QStringView text) {
    text_.append(kFieldEnd);
    text_.append(text);
    return *this;
}

OutgoingPacket& OutgoingPacket::append(QStringView text) {
    text_.append(text);
    return *this;
}

OutgoingPacket& OutgoingPacket::require(bool condition) {
    valid_ = valid_ && condition;
    return *this;
}

QString OutgoingPacket::text() const {
    return text_ + kPacketEnd;
}

QByteArray OutgoingPacket::bytes() const {
    return platform::Cp949Codec::encode(text());
}

bool OutgoingPacket::isClean(QStringView text) {
    for (QChar ch : text) {
        if (isFramingCharacter(ch))
            return false;
    }
    return true;
}

QString OutgoingPacket::stripped(QStringView text, QStringView alsoDropped) {
    QString kept;
    kept.reserve(text.size());
    for (QChar ch : text) {
        if (!isFramingCharacter(ch) && !alsoDropped.contains(ch))
            kept.append(ch);
    }
    return kept;
}
