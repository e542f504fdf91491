#pragma once
// What windows and other receivers of window messages implement. The
// dispatcher calls handleMessage on the thread that registered the target
// (its owner thread), one message at a time; the result goes back to a
// sender of sendMessage and is dropped for posted messages.

#include <cstdint>

namespace platform {

class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t lParam) = 0;
};

}  // namespace platform
