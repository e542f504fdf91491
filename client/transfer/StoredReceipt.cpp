#include "client/transfer/StoredReceipt.h"

#include <QStringList>

#include "client/transfer/TransferPacketReader.h"
#include "core/ReadLogLine.h"

std::optional<StoredReceipt> StoredReceipt::Parse(const QByteArray& bytes) {
    QByteArray text = bytes;
    for (char end : {'\f', '\0'}) {
        const qsizetype at = text.indexOf(end);
        if (at >= 0)
            text.truncate(at);
    }
    const QStringList fields = TransferPacketReader::SplitFields(text);
    if (fields.size() < 5 || fields[0] != QLatin1String("RCVCHK"))
        return std::nullopt;
    return StoredReceipt{fields[1], fields[2], fields[3], fields[4]};
}

QString StoredReceipt::FolderKind() const {
    if (type == QLatin1String("M"))
        return QStringLiteral("SendMessage");
    if (type == QLatin1String("F"))
        return QStringLiteral("SendFile");
    return {};
}

QByteArray StoredReceipt::ReadLogLine() const {
    return ::ReadLogLine(reader, readAt, "\n").value_or(QByteArray());
}
