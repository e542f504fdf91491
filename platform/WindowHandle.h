#pragma once
// The id of a window or other message target. Handles fit in 32 bits, as
// the wire carries them (servers store and echo them as unsigned 32-bit
// decimals), and are unique among the user's running programs of the suite:
//
//   bit 31      always 0, so a handle is also a positive signed 32-bit number
//   bits 24-30  the program's slot (ProgramSlot), 1..127; 0 for a program
//               that found no free slot and cannot be reached by others
//   bits 0-23   a serial, 1..16,777,215: a counter of that program that
//               begins where the slot's previous program stopped and wraps
//               past the top to 1 (ProgramSlot), never reused by a program
//
// So at most 127 programs of the suite run with reachable windows at once,
// one program gives out at most 16,777,215 handles in its life (past that,
// registration hands out the null handle, see MessageDispatcher), and a
// program that starts in the slot of one that ended gives out other handles
// than that one did: a handle a sibling kept reaches no new window.
// Handles travel as decimal text (to the server and back, between programs)
// and in wParam/lParam. Null is 0. A plain value; thread-safe.

#include <compare>
#include <cstdint>
#include <functional>

#include <QString>
#include <QStringView>

namespace platform {

class WindowHandle {
public:
    static constexpr std::uint32_t kSlotBits = 7;
    static constexpr std::uint32_t kSerialBits = 24;
    static constexpr std::uint32_t kMaxSlot = (1u << kSlotBits) - 1;
    static constexpr std::uint32_t kMaxSerial = (1u << kSerialBits) - 1;

    constexpr WindowHandle() = default;
    constexpr explicit WindowHandle(std::uint32_t value) : value_(value) {}
    // Null when either part is out of range.
    static constexpr WindowHandle make(std::uint32_t slot, std::uint32_t serial) {
        if (slot > kMaxSlot || serial > kMaxSerial)
            return {};
        return WindowHandle((slot << kSerialBits) | serial);
    }

    constexpr std::uint32_t value() const { return value_; }
    constexpr bool isNull() const { return value_ == 0; }
    constexpr explicit operator bool() const { return value_ != 0; }
    // The slot of the program that issued it; a value with bit 31 set (which
    // no program issues) has no valid slot.
    constexpr std::uint32_t slot() const { return value_ >> kSerialBits; }
    constexpr std::uint32_t serial() const { return value_ & kMaxSerial; }

    // For wParam and lParam. A parameter wider than 32 bits is no handle.
    std::intptr_t toParam() const { return static_cast<std::intptr_t>(value_); }
    static WindowHandle fromParam(std::intptr_t param) { return fromWide(param); }
    static constexpr WindowHandle fromWide(std::uint64_t value) {
        return value > 0xFFFFFFFFu ? WindowHandle() : WindowHandle(static_cast<std::uint32_t>(value));
    }

    QString toText() const { return QString::number(value_); }
    // Decimal digits only, fitting 32 bits; anything else is the null handle.
    static WindowHandle fromText(QStringView text);

    friend constexpr auto operator<=>(WindowHandle, WindowHandle) = default;

private:
    std::uint32_t value_ = 0;
};

}  // namespace platform

template <>
struct std::hash<platform::WindowHandle> {
    std::size_t operator()(platform::WindowHandle handle) const noexcept {
        return std::hash<std::uint32_t>{}(handle.value());
    }
};
