#pragma once
// Note records as a Windows client writes them, put together by hand from
// the file grammar, and a printer that records what it is handed.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/IPrinter.h"
#include "platform/Cp949Codec.h"

namespace note_test {

inline QByteArray cp(const char* text) {
    return platform::Cp949Codec::encode(QString::fromUtf8(text));
}

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

inline const char* const kSent = "2008년 03월 05일 09:07:02";

// A file as the current writers make it: the 16-digit header, the record
// text, the tail.
inline QByteArray noteImage(const QByteArray& text, const QByteArray& tail) {
    return CMDFile::FormatMDHeader(text.size()) + text + tail;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray rtfOf(const char* plain) {
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") + plain + "\\par}";
}

// Records the pieces; refuses the piece at refuseAt (0-based) when set.
class RecordingPrinter : public IPrinter {
public:
    void Clear() override {
        calls << QStringLiteral("Clear");
        pieces.clear();
    }
    bool PrintOut() override {
        calls << QStringLiteral("PrintOut");
        return printResult;
    }
    bool AddStream(const _tagPrinterStream* stream) override {
        calls << QStringLiteral("AddStream");
        if (refuseAt == pieces.size() || stream->m_nType != _tagPrinterStream::kTextStream)
            return false;
        pieces << *static_cast<const _tagPrinterTextStream*>(stream);
        return true;
    }

    QStringList calls;
    QList<_tagPrinterTextStream> pieces;
    qsizetype refuseAt = -1;
    bool printResult = true;
};

}  // namespace note_test
