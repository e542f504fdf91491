#pragma once
// One packet to the messenger server as a builder puts it together: the
// command word, then fields each behind a TAB, then the form feed; code page
// 949 on the wire.
//
// A field's text must not hold a framing character (TAB, form feed, CR, LF,
// NUL), or the server would cut the packet elsewhere than the builder meant:
// field() makes the whole packet invalid when its text holds one (the
// builder then sends nothing), strippedField() drops those characters.
// Numbers and window handles are written in decimal; enciphered() writes the
// text cipher's Base64, which holds none of them.
// A plain value; not thread-safe.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "platform/WindowHandle.h"

class OutgoingPacket {
public:
    explicit OutgoingPacket(QStringView command);

    OutgoingPacket& field(QStringView text);
    OutgoingPacket& strippedField(QStringView text);
    OutgoingPacket& number(long long value);
    OutgoingPacket& handle(platform::WindowHandle window);
    OutgoingPacket& enciphered(const QString& plainText);
    // A field the builder made of checked or stripped parts.
    OutgoingPacket& builtField(QStringView text);
    // Text after the last field with no TAB before it, as the builder made it.
    OutgoingPacket& append(QStringView text);
    // Marks the packet invalid when the condition is false.
    OutgoingPacket& require(bool condition);

    bool isValid() const { return valid_; }
    // The packet with its form feed.
    QString text() const;
    QByteArray bytes() const;

    // true when the text holds none of the framing characters.
    static bool isClean(QStringView text);
    // The text without framing characters, nor any of `alsoDropped`.
    static QString stripped(QStringView text, QStringView alsoDropped = {});

private:
    QString text_;
    bool valid_ = true;
};
