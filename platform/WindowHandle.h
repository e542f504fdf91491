#pragma once
// The id of a window or other message target. It is unique across the user's
// processes: the high 32 bits are the owning process's id, the low 32 bits a
// counter of that process that is never reused. Handles travel as decimal
// text (to the server and back, between programs) and in wParam/lParam.
// Null is 0. A plain value; thread-safe.

#include <compare>
#include <cstdint>
#include <functional>

#include <QString>
#include <QStringView>

namespace platform {

class WindowHandle {
public:
    constexpr WindowHandle() = default;
    constexpr explicit WindowHandle(std::uint64_t value) : value_(value) {}
    static constexpr WindowHandle make(std::uint32_t processId, std::uint32_t serial) {
        return WindowHandle((std::uint64_t{processId} << 32) | serial);
    }

    constexpr std::uint64_t value() const { return value_; }
    constexpr bool isNull() const { return value_ == 0; }
    constexpr explicit operator bool() const { return value_ != 0; }
    constexpr std::uint32_t processId() const { return static_cast<std::uint32_t>(value_ >> 32); }
    constexpr std::uint32_t serial() const { return static_cast<std::uint32_t>(value_); }

    // For wParam and lParam.
    std::intptr_t toParam() const { return static_cast<std::intptr_t>(value_); }
    static WindowHandle fromParam(std::intptr_t param) {
        return WindowHandle(static_cast<std::uint64_t>(param));
    }

    QString toText() const { return QString::number(value_); }
    // Decimal digits only, fitting 64 bits; anything else is the null handle.
    static WindowHandle fromText(QStringView text);

    friend constexpr auto operator<=>(WindowHandle, WindowHandle) = default;

private:
    std::uint64_t value_ = 0;
};

}  // namespace platform

template <>
struct std::hash<platform::WindowHandle> {
    std::size_t operator()(platform::WindowHandle handle) const noexcept {
        return std::hash<std::uint64_t>{}(handle.value());
    }
};
