#include "core/ReadLogLine.h"

#include "platform/Cp949Codec.h"

namespace {

bool holdsLineEnd(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

}  // namespace

std::optional<QByteArray> ReadLogLine(const QString& reader, const QString& readAt,
                                      const char* lineEnd) {
    if (reader.isEmpty() || reader.contains(u':') || holdsLineEnd(reader) || holdsLineEnd(readAt))
        return std::nullopt;
    return platform::Cp949Codec::encode(reader) + ':' + platform::Cp949Codec::encode(readAt) +
           lineEnd;
}
