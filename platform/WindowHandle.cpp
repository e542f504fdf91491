#include "platform/WindowHandle.h"

namespace platform {

WindowHandle WindowHandle::fromText(QStringView text) {
    if (text.isEmpty())
        return {};
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return {};
    }
    bool ok = false;
    const std::uint64_t value = text.toULongLong(&ok, 10);
    return ok ? fromWide(value) : WindowHandle();
}

}  // namespace platform
