#include "controls/Cp949ByteLimit.h"

#include "platform/Cp949Codec.h"

Cp949ByteLimit::Cp949ByteLimit(int maxBytes, QObject* parent)
    : QValidator(parent), m_maxBytes(maxBytes) {}

QValidator::State Cp949ByteLimit::validate(QString& input, int&) const {
    return platform::Cp949Codec::byteLength(input) <= m_maxBytes ? Acceptable : Invalid;
}
