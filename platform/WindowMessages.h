#pragma once
// The window-message numbers the programs exchange, under the names the
// programs know them by, and the record WM_COPYDATA carries.
//
// WM_COPYDATA is the one message whose lParam points at data: a sender passes
// copyDataParam(record), a receiver reads copyDataFrom(lParam), valid during
// the call only. Between programs the bus copies the record; every other
// message crosses as plain numbers.

#include <cstdint>

#include <QByteArray>

namespace platform {

inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_COPYGLOBALDATA = 0x0049;
inline constexpr std::uint32_t WM_COPYDATA = 0x004A;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_DROPFILES = 0x0233;
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_APP = 0x8000;

// wParam of WM_SYSCOMMAND.
inline constexpr std::uintptr_t SC_RESTORE = 0xF120;

// What WM_COPYDATA carries: a code (dwData) and the bytes.
struct CopyData {
    std::uintptr_t code = 0;
    QByteArray data;
};

inline std::intptr_t copyDataParam(const CopyData& record) {
    return reinterpret_cast<std::intptr_t>(&record);
}

// nullptr for an lParam of 0.
inline const CopyData* copyDataFrom(std::intptr_t lParam) {
    return reinterpret_cast<const CopyData*>(lParam);
}

}  // namespace platform
