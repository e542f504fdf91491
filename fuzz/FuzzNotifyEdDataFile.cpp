// Writes an alert made of arbitrary server texts into its archive file and
// reads it back with the archive's alert reader: the file always loads, and
// every text is in its own place, as code page 949 carries it, with only the
// bytes that would end its field early turned into blanks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include "client/popups/NotifyEdDataFile.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "platform/Cp949Codec.h"

namespace {

using platform::Cp949Codec;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The eight texts: the input's pieces between 0x1F bytes, the missing ones
// empty, the rest of the input in the last.
QList<QString> piecesOf(const QByteArray& input) {
    QList<QString> pieces;
    qsizetype at = 0;
    while (pieces.size() < 7) {
        const qsizetype end = input.indexOf('\x1F', at);
        if (end < 0)
            break;
        pieces.append(Cp949Codec::decode(input.mid(at, end - at)));
        at = end + 1;
    }
    pieces.append(Cp949Codec::decode(input.mid(at)));
    while (pieces.size() < 8)
        pieces.append(QString());
    return pieces;
}

// What the reader must give back for text written in the field at index.
QString expectedOf(const QString& text, int index) {
    QString written = Cp949Codec::decode(Cp949Codec::encode(text));
    written.replace(index < 5 ? u'\n' : u'\f', u' ');
    if (index == 0 && written.startsWith(u'\t'))
        written[0] = u' ';
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    static quint64 seconds = 1700000000;
    const QList<QString> pieces =
        piecesOf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const NotifyEdAlertFields alert{pieces[0], pieces[1], pieces[2], pieces[3],
                                    pieces[4], pieces[5], pieces[6], pieces[7]};
    const QByteArray image = NotifyEdDataFile::BuildImage(
        alert, QStringLiteral("kimmj"), QStringLiteral("Kim"),
        QDateTime(QDate(2026, 3, 5), QTime(9, 4, 7)));
    const QString path = NotifyEdDataFile::Write(folder.path() + u'/',
                                                 ++seconds, [] { return 1; }, image);

    CNotifyEdMD item(path);
    check(item.IsLoaded());
    const QString read[] = {item.GetAlertText1(), item.GetAlertText2(), item.GetSenderId(),
                            item.GetSenderName(), item.GetSentTime(),   item.GetAlertBody(),
                            item.GetLink(),       item.GetCategory()};
    for (int index = 0; index < 8; ++index)
        check(read[index] == expectedOf(pieces[index], index));
    QFile::remove(path);
    return 0;
}
