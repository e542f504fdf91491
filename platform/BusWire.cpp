#include "platform/BusWire.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>

#include "platform/Cp949Codec.h"

namespace platform {
namespace {

enum QueryFlag : std::uint8_t {
    kMatchClass = 1,
    kMatchCaption = 2,
    kCaptionIsPart = 4,
    kCaptionEqualIgnoringCase = 8,
    kCaptionBeginsIgnoringCase = 16,
};
constexpr std::uint8_t kCaptionMatchFlags =
    kCaptionIsPart | kCaptionEqualIgnoringCase | kCaptionBeginsIgnoringCase;

std::uint8_t flagOf(CaptionMatch match) {
    switch (match) {
        case CaptionMatch::Exact:
            return 0;
        case CaptionMatch::Part:
            return kCaptionIsPart;
        case CaptionMatch::EqualIgnoringCase:
            return kCaptionEqualIgnoringCase;
        case CaptionMatch::BeginsIgnoringCase:
            return kCaptionBeginsIgnoringCase;
    }
    return 0;
}

std::optional<CaptionMatch> captionMatchOf(std::uint8_t flags) {
    switch (flags & kCaptionMatchFlags) {
        case 0:
            return CaptionMatch::Exact;
        case kCaptionIsPart:
            return CaptionMatch::Part;
        case kCaptionEqualIgnoringCase:
            return CaptionMatch::EqualIgnoringCase;
        case kCaptionBeginsIgnoringCase:
            return CaptionMatch::BeginsIgnoringCase;
        default:
            return std::nullopt;  // more than one way at once
    }
}

bool hasQuery(BusKind kind) {
    return kind == BusKind::FindWindow || kind == BusKind::FindWindows;
}

bool hasMessageFields(BusKind kind) {
    return kind == BusKind::Send || kind == BusKind::Post;
}

void writeBytes(QDataStream& out, const QByteArray& bytes) {
    out << static_cast<quint32>(bytes.size());
    out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
}

// Reads a length-prefixed field that must lie inside the rest of the body.
std::optional<QByteArray> readBytes(QDataStream& in, const QByteArray& body) {
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    const qint64 left = body.size() - in.device()->pos();
    if (length > left)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (in.readRawData(bytes.data(), static_cast<int>(length)) != static_cast<int>(length)) {
        return std::nullopt;
    }
    return bytes;
}

void writeQuery(QDataStream& out, const WindowQuery& query) {
    quint8 flags = 0;
    if (query.className)
        flags |= kMatchClass;
    if (query.caption)
        flags |= kMatchCaption;
    flags |= flagOf(query.captionMatch);
    out << flags;
    writeBytes(out, Cp949Codec::encode(query.className.value_or(QString())));
    writeBytes(out, Cp949Codec::encode(query.caption.value_or(QString())));
}

bool readQuery(QDataStream& in, const QByteArray& body, WindowQuery& query) {
    quint8 flags = 0;
    in >> flags;
    const std::optional<CaptionMatch> match = captionMatchOf(flags);
    if ((flags & ~(kMatchClass | kMatchCaption | kCaptionMatchFlags)) || !match)
        return false;
    auto className = readBytes(in, body);
    auto caption = className ? readBytes(in, body) : std::nullopt;
    if (!caption)
        return false;
    if (flags & kMatchClass)
        query.className = Cp949Codec::decode(*className);
    if (flags & kMatchCaption)
        query.caption = Cp949Codec::decode(*caption);
    query.captionMatch = *match;
    return true;
}

// A count of items of at least `itemBytes` each that must fit in what is
// left, checked before any item is read, so a forged count costs nothing.
std::optional<quint32> readCount(QDataStream& in, const QByteArray& bytes, qint64 itemBytes) {
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count * itemBytes > bytes.size() - in.device()->pos())
        return std::nullopt;
    return count;
}

// At most `cap` handles.
bool readHandles(QDataStream& in, const QByteArray& body, std::size_t cap,
                 std::vector<WindowHandle>& handles) {
    constexpr qint64 kHandleBytes = 8;
    const std::optional<quint32> count = readCount(in, body, kHandleBytes);
    if (!count || *count > cap)
        return false;
    handles.reserve(*count);
    for (quint32 i = 0; i < *count; ++i) {
        quint64 handle = 0;
        in >> handle;
        handles.push_back(WindowHandle::fromWide(handle));
    }
    return true;
}

bool readMessage(QDataStream& in, const QByteArray& body, BusFrame& frame) {
    quint64 handle = 0;
    quint64 wParam = 0;
    qint64 lParam = 0;
    quint8 hasData = 0;
    in >> handle >> frame.message >> wParam >> lParam >> hasData;
    frame.handle = WindowHandle::fromWide(handle);
    frame.wParam = wParam;
    frame.lParam = lParam;
    if (hasData > 1)
        return false;
    if (hasData == 1) {
        quint64 code = 0;
        in >> code;
        auto data = readBytes(in, body);
        if (!data)
            return false;
        frame.copyData = CopyData{static_cast<std::uintptr_t>(code), *data};
    }
    return true;
}

bool isKnownKind(quint8 kind) {
    switch (static_cast<BusKind>(kind)) {
        case BusKind::FindWindow:
        case BusKind::IsWindow:
        case BusKind::Send:
        case BusKind::Post:
        case BusKind::FindWindows:
        case BusKind::Reply:
        case BusKind::Windows:
            return true;
    }
    return false;
}

}  // namespace

bool WindowQuery::matches(const QString& windowClass, const QString& windowCaption) const {
    if (className && *className != windowClass)
        return false;
    if (!caption)
        return true;
    switch (captionMatch) {
        case CaptionMatch::Exact:
            return windowCaption == *caption;
        case CaptionMatch::Part:
            return windowCaption.contains(*caption);
        case CaptionMatch::EqualIgnoringCase:
            return windowCaption.compare(*caption, Qt::CaseInsensitive) == 0;
        case CaptionMatch::BeginsIgnoringCase:
            return windowCaption.startsWith(*caption, Qt::CaseInsensitive);
    }
    return false;
}

std::optional<QByteArray> encodeBusFrame(const BusFrame& frame) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << quint32{0} << static_cast<quint8>(frame.kind) << frame.requestId;
    switch (frame.kind) {
        case BusKind::FindWindow:
        case BusKind::FindWindows:
            writeQuery(out, frame.query);
            break;
        case BusKind::IsWindow:
            out << quint64{frame.handle.value()};
            break;
        case BusKind::Send:
        case BusKind::Post:
            out << quint64{frame.handle.value()} << frame.message << quint64{frame.wParam}
                << qint64{frame.lParam} << quint8{frame.copyData.has_value()};
            if (frame.copyData) {
                out << quint64{frame.copyData->code};
                writeBytes(out, frame.copyData->data);
            }
            break;
        case BusKind::Reply:
            out << qint64{frame.value};
            break;
        case BusKind::Windows:
            if (frame.handles.size() > kMaxFoundWindows)
                return std::nullopt;
            out << static_cast<quint32>(frame.handles.size());
            for (const WindowHandle handle : frame.handles)
                out << quint64{handle.value()};
            break;
    }
    const qsizetype body = bytes.size() - kBusFrameHeaderBytes;
    if (body > kMaxBusFrameBytes)
        return std::nullopt;
    QDataStream header(&bytes, QIODevice::ReadWrite);
    header.setByteOrder(QDataStream::BigEndian);
    header << static_cast<quint32>(body);
    return bytes;
}

std::optional<BusFrame> decodeBusBody(const QByteArray& body) {
    QDataStream in(body);
    in.setByteOrder(QDataStream::BigEndian);
    quint8 kind = 0;
    BusFrame frame;
    in >> kind >> frame.requestId;
    if (in.status() != QDataStream::Ok || !isKnownKind(kind))
        return std::nullopt;
    frame.kind = static_cast<BusKind>(kind);
    bool ok = true;
    if (hasQuery(frame.kind)) {
        ok = readQuery(in, body, frame.query);
    } else if (frame.kind == BusKind::IsWindow) {
        quint64 handle = 0;
        in >> handle;
        frame.handle = WindowHandle::fromWide(handle);
    } else if (hasMessageFields(frame.kind)) {
        ok = readMessage(in, body, frame);
    } else if (frame.kind == BusKind::Windows) {
        ok = readHandles(in, body, kMaxFoundWindows, frame.handles);
    } else {
        qint64 value = 0;
        in >> value;
        frame.value = value;
    }
    if (!ok || in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return frame;
}

BusFrameCut cutBusFrame(const QByteArray& stream) {
    BusFrameCut cut;
    if (stream.size() < kBusFrameHeaderBytes)
        return cut;
    QDataStream in(stream);
    in.setByteOrder(QDataStream::BigEndian);
    quint32 length = 0;
    in >> length;
    if (length == 0 || length > kMaxBusFrameBytes) {
        cut.status = BusFrameCut::Invalid;
        return cut;
    }
    if (stream.size() - kBusFrameHeaderBytes < length)
        return cut;
    auto frame = decodeBusBody(stream.mid(kBusFrameHeaderBytes, length));
    if (!frame) {
        cut.status = BusFrameCut::Invalid;
        return cut;
    }
    cut.status = BusFrameCut::Complete;
    cut.frame = *frame;
    cut.consumed = kBusFrameHeaderBytes + length;
    return cut;
}

namespace {

constexpr quint8 kTableVersion = 1;

}  // namespace

std::optional<QByteArray> encodeBusWindowTable(const BusWindowTable& table) {
    if (table.withdrawn.size() > kMaxWithdrawnWindows)
        return std::nullopt;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << kTableVersion << table.slot << table.firstSerial;
    writeBytes(out, QFile::encodeName(table.runtimeFolder));
    out << static_cast<quint32>(table.windows.size());
    for (const BusWindowTable::Window& window : table.windows) {
        out << quint64{window.handle.value()};
        writeBytes(out, Cp949Codec::encode(window.className));
        writeBytes(out, Cp949Codec::encode(window.caption));
        if (bytes.size() > kMaxBusTableBytes)
            return std::nullopt;
    }
    out << static_cast<quint32>(table.withdrawn.size());
    for (const WindowHandle handle : table.withdrawn)
        out << quint64{handle.value()};
    if (bytes.size() > kMaxBusTableBytes)
        return std::nullopt;
    return bytes;
}

std::optional<BusWindowTable> decodeBusWindowTable(const QByteArray& bytes) {
    if (bytes.size() > kMaxBusTableBytes)
        return std::nullopt;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    quint8 version = 0;
    BusWindowTable table;
    in >> version >> table.slot >> table.firstSerial;
    if (in.status() != QDataStream::Ok || version != kTableVersion)
        return std::nullopt;
    const std::optional<QByteArray> runtimeFolder = readBytes(in, bytes);
    if (!runtimeFolder)
        return std::nullopt;
    table.runtimeFolder = QFile::decodeName(*runtimeFolder);
    // A window takes at least its handle and two lengths.
    const std::optional<quint32> count = readCount(in, bytes, 16);
    if (!count)
        return std::nullopt;
    table.windows.reserve(*count);
    for (quint32 i = 0; i < *count; ++i) {
        quint64 handle = 0;
        in >> handle;
        const auto className = readBytes(in, bytes);
        const auto caption = className ? readBytes(in, bytes) : std::nullopt;
        if (!caption)
            return std::nullopt;
        table.windows.push_back({WindowHandle::fromWide(handle), Cp949Codec::decode(*className),
                                 Cp949Codec::decode(*caption)});
    }
    if (!readHandles(in, bytes, kMaxWithdrawnWindows, table.withdrawn) ||
        in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return table;
}

}  // namespace platform
