#pragma once
// One packet received from the messenger server: the command word, the kind
// of socket it came from and the remaining fields in order (an empty field
// is an empty text). Texts are decoded from code page 949 where the stream
// is cut into packets. Copied by value into the packet queue; handed to
// windows by pointer in lParam of a sent message, valid during that call.
// A plain value.

#include <QString>
#include <QStringList>

// The only socket kind the client creates: the messenger-server link.
inline constexpr int kMessengerServerSocketKind = 1;

struct _tagServerPacket {
    QString command;
    int socketKind = 0;
    QStringList parameters;
};
