#pragma once
// The framing of the messenger protocol as the server speaks it: fields in
// code page 949, a TAB after every field but the last, a form feed after the
// last. WirePacket builds packets; WireReader cuts a received stream into
// them, keeping an unfinished packet for the next read.
// Plain values; one thread at a time.

#include <optional>

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

namespace messengerserver {

inline constexpr char kFieldEnd = '\t';
inline constexpr char kPacketEnd = '\f';

class WirePacket {
public:
    static QByteArray frame(const QByteArrayList& fields);
    // Encodes each field in code page 949.
    static QByteArray frame(const QStringList& fields);
};

class WireReader {
public:
    void append(const QByteArray& bytes) { pending_.append(bytes); }
    // The fields of the next whole packet (command first); an empty field is
    // an empty text, a lone form feed is one empty command.
    std::optional<QByteArrayList> next();
    void clear() { pending_.clear(); }

private:
    QByteArray pending_;
};

}  // namespace messengerserver
