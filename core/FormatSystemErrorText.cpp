#include "core/FormatSystemErrorText.h"

#include <array>
#include <cstring>

namespace {

const QString kNoSystemText = QStringLiteral("FormatMessage Netive Error");
constexpr std::size_t kMessageBufferSize = 256;

// strerror_r comes in two forms: the GNU one returns the text, the POSIX one
// fills the buffer and returns 0 on success. Overloads pick whichever the C
// library declares.
[[maybe_unused]] const char* messageFrom(const char* text, const char* /*buffer*/) {
    return text;
}
[[maybe_unused]] const char* messageFrom(int result, const char* buffer) {
    return result == 0 ? buffer : nullptr;
}

// The C library makes up "Unknown error N" (translated to the user's
// language) for codes it does not know; only a code with a symbolic name has
// a real text.
bool systemKnows(int errorCode) {
    return strerrorname_np(errorCode) != nullptr;
}

}  // namespace

QString FormatSystemErrorText(int errorCode) {
    if (!systemKnows(errorCode)) {
        return kNoSystemText;
    }
    std::array<char, kMessageBufferSize> buffer{};
    const char* text =
        messageFrom(strerror_r(errorCode, buffer.data(), buffer.size()), buffer.data());
    if (text == nullptr || *text == '\0') {
        return kNoSystemText;
    }
    return QString::fromLocal8Bit(text);
}
