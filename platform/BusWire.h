#pragma once
// The frames of the bus between programs (ProgramBus). Every integer has an
// explicit width and is big-endian; texts are code page 949.
//
//   frame    = length:u32 body               length = bytes of body, 1..kMaxBusFrameBytes
//   body     = kind:u8 requestId:u32 fields
//   FindWindow (1)  flags:u8 className:text caption:text
//                   flags: 1 = match the class, 2 = match the caption, and
//                          at most one of how the caption compares:
//                          4 = a part of the window's caption,
//                          8 = equal ignoring case,
//                          16 = its beginning, ignoring case
//                          (none: equal)
//   IsWindow   (2)  handle:u64
//   Send       (3)  handle:u64 message:u32 wParam:u64 lParam:i64 hasData:u8
//                   [code:u64 data:bytes]    (hasData 1: WM_COPYDATA's record)
//   Post       (4)  as Send; no reply
//   FindWindows (5) as FindWindow; answered by Windows
//   Reply      (0x81) value:i64              (found handle, 0/1, or the result)
//   Windows    (0x82) count:u32 handle:u64 * count   (count <= kMaxFoundWindows)
//   text/bytes = length:u32 then that many bytes
//
// A reader takes no length on trust: a frame longer than the cap, a field
// running past its frame, an unknown kind or trailing bytes make the frame
// invalid and the connection is dropped.
//
// Each endpoint also publishes the windows it lists, in the file
// "bus-<name>.windows" beside its socket, so that others find them and
// learn which are gone without asking it (ProgramBus):
//
//   table    = version:u8 slot:u32 firstSerial:u32 runtimeFolder:bytes
//              count:u32 (handle:u64 className:text caption:text) * count
//              withdrawnCount:u32 handle:u64 * withdrawnCount
//   version 1; slot and firstSerial name the start of the program that
//   wrote it, and runtimeFolder (as the file system names it) where it holds
//   that slot (ProgramSlot); the withdrawn windows are those it took off the
//   bus while it runs, newest last, kMaxWithdrawnWindows at most.
//
// Pure functions; thread-safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"

namespace platform {

inline constexpr std::uint32_t kMaxBusFrameBytes = 1024 * 1024;
inline constexpr qsizetype kBusFrameHeaderBytes = 4;
// The most windows one search answers with.
inline constexpr std::size_t kMaxFoundWindows = 1024;
inline constexpr qsizetype kMaxBusTableBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxWithdrawnWindows = 1024;

enum class BusKind : std::uint8_t {
    FindWindow = 1,
    IsWindow = 2,
    Send = 3,
    Post = 4,
    FindWindows = 5,
    Reply = 0x81,
    Windows = 0x82,
};

// How a query's caption is compared with a window's. Case is ignored as
// QString::compare(Qt::CaseInsensitive) ignores it.
enum class CaptionMatch : std::uint8_t {
    Exact,  // equal
    Part,   // the window's caption contains the text
    EqualIgnoringCase,
    BeginsIgnoringCase,  // the window's caption begins with the text
};

// Which windows a search matches. An absent field matches every window.
struct WindowQuery {
    std::optional<QString> className;
    std::optional<QString> caption;
    CaptionMatch captionMatch = CaptionMatch::Exact;

    bool matches(const QString& windowClass, const QString& windowCaption) const;
};

struct BusFrame {
    BusKind kind = BusKind::Reply;
    std::uint32_t requestId = 0;
    WindowQuery query;                  // FindWindow, FindWindows
    WindowHandle handle;                // IsWindow, Send, Post
    std::uint32_t message = 0;          // Send, Post
    std::uint64_t wParam = 0;           // Send, Post
    std::int64_t lParam = 0;            // Send, Post
    std::optional<CopyData> copyData;   // Send, Post
    std::int64_t value = 0;             // Reply
    std::vector<WindowHandle> handles;  // Windows
};

// The whole frame, header included; nullopt when it would pass the cap
// (or a Windows frame lists more than kMaxFoundWindows).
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

// What one endpoint publishes of its windows.
struct BusWindowTable {
    struct Window {
        WindowHandle handle;
        QString className;
        QString caption;
    };
    std::uint32_t slot = 0;
    std::uint32_t firstSerial = 0;
    QString runtimeFolder;
    std::vector<Window> windows;  // in the order they were listed
    std::vector<WindowHandle> withdrawn;
};

// nullopt when the table would pass kMaxBusTableBytes or lists more than
// kMaxWithdrawnWindows withdrawn windows.
std::optional<QByteArray> encodeBusWindowTable(const BusWindowTable& table);
std::optional<BusWindowTable> decodeBusWindowTable(const QByteArray& bytes);

}  // namespace platform
