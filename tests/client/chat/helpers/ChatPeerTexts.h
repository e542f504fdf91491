#pragma once
// What the second client of the chat tests sends on its own commands, so
// that the test knows what the other window must show.

#include <QString>
#include <QStringList>

namespace chatpeer {

// Longer than a plain message may be (400 bytes in code page 949), so it
// travels as rich text in several pieces; numbered lines show that every
// piece arrived in its place.
inline QString longText() {
    QStringList lines;
    for (int line = 1; line <= 24; ++line)
        lines.append(QStringLiteral("긴 메시지의 %1번째 줄입니다").arg(line));
    return lines.join(u' ');
}

// Typed after the emoticon.
inline QString emoticonText() {
    return QStringLiteral("웃는 얼굴 보냅니다");
}

// The character a picture takes in a text document's plain text.
inline constexpr QChar kPictureCharacter = QChar(0xFFFC);

// Lines of the program's output: "<word> <rest>", the rest escaped so that
// it stays on one line.
inline QString escaped(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\r', QStringLiteral("\\r"));
    out.replace(QChar(0x2029), QStringLiteral("\\n"));
    return out;
}

inline QString unescaped(const QString& text) {
    QString out;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != u'\\' || at + 1 == text.size()) {
            out += text[at];
            continue;
        }
        const QChar next = text[++at];
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

}  // namespace chatpeer
