#pragma once
// The frames of the bus between programs (ProgramBus). Every integer has an
// explicit width and is big-endian; texts are code page 949.
//
//   frame    = length:u32 body               length = bytes of body, 1..kMaxBusFrameBytes
//   body     = kind:u8 requestId:u32 fields
//   FindWindow (1)  flags:u8 className:text caption:text
//                   flags: 1 = match the class, 2 = match the caption,
//                          4 = the caption is a part of the window's caption
//   IsWindow   (2)  handle:u64
//   Send       (3)  handle:u64 message:u32 wParam:u64 lParam:i64 hasData:u8
//                   [code:u64 data:bytes]    (hasData 1: WM_COPYDATA's record)
//   Post       (4)  as Send; no reply
//   Reply      (0x81) value:i64              (found handle, 0/1, or the result)
//   text/bytes = length:u32 then that many bytes
//
// A reader takes no length on trust: a frame longer than the cap, a field
// running past its frame, an unknown kind or trailing bytes make the frame
// invalid and the connection is dropped.
// Pure functions; thread-safe.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"

namespace platform {

inline constexpr std::uint32_t kMaxBusFrameBytes = 1024 * 1024;
inline constexpr qsizetype kBusFrameHeaderBytes = 4;

enum class BusKind : std::uint8_t {
    FindWindow = 1,
    IsWindow = 2,
    Send = 3,
    Post = 4,
    Reply = 0x81,
};

// Which windows a search matches. An absent field matches every window.
struct WindowQuery {
    std::optional<QString> className;
    std::optional<QString> caption;
    bool captionIsPart = false;  // the caption contains the text

    bool matches(const QString& windowClass, const QString& windowCaption) const;
};

struct BusFrame {
    BusKind kind = BusKind::Reply;
    std::uint32_t requestId = 0;
    WindowQuery query;                 // FindWindow
    WindowHandle handle;               // IsWindow, Send, Post
    std::uint32_t message = 0;         // Send, Post
    std::uint64_t wParam = 0;          // Send, Post
    std::int64_t lParam = 0;           // Send, Post
    std::optional<CopyData> copyData;  // Send, Post
    std::int64_t value = 0;            // Reply
};

// The whole frame, header included; nullopt when it would pass the cap.
std::optional<QByteArray> encodeBusFrame(const BusFrame& frame);

// Cutting frames out of a stream of bytes.
struct BusFrameCut {
    enum Status { Incomplete, Complete, Invalid } status = Incomplete;
    BusFrame frame;
    qsizetype consumed = 0;  // bytes of the stream the frame took
};
BusFrameCut cutBusFrame(const QByteArray& stream);

// The body alone (after the length); nullopt when it is not a valid frame.
std::optional<BusFrame> decodeBusBody(const QByteArray& body);

}  // namespace platform
