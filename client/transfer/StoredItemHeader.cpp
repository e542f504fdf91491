#include "client/transfer/StoredItemHeader.h"

#include <algorithm>

#include <QFileInfo>

#include "client/transfer/CReceiveReservedSocket.h"
#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferNumber.h"

namespace {

const StoredItemHeader::Kind kStoredKinds[] = {
    {"rmb", CReceiveReservedSocket::kTypeNote, "ReceiveMessage", true,
     transfer::UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD,
     "[ ERROR ] CReceiveReservedSocket::Process() UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD "
     "call failed"},
    {"rfb", CReceiveReservedSocket::kTypeFile, "ReceiveFile", true,
     transfer::UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD,
     "[ ERROR ] CReceiveReservedSocket::Process() UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD "
     "call failed"},
    {"rgb", CReceiveReservedSocket::kTypeGroupMessage, "ReceiveGroupMessage", true, 0, nullptr},
    {"rchk", CReceiveReservedSocket::kTypeReadReceipt, "temp", false, 0, nullptr},
};

// "name" with "_<n>" before its extension (the last dot, else the last
// `extensionLength` characters), so the kind survives the renaming.
QString NumberedName(const QString& name, int extensionLength, int n) {
    qsizetype split = name.lastIndexOf(u'.');
    if (split <= 0)
        split = std::max<qsizetype>(0, name.size() - extensionLength);
    return name.left(split) + QStringLiteral("_%1").arg(n) + name.mid(split);
}

}  // namespace

const StoredItemHeader::Kind* StoredItemHeader::KindOfName(const QString& name) {
    for (const Kind& kind : kStoredKinds) {
        const QString extension = QString::fromLatin1(kind.extension);
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return &kind;
    }
    return nullptr;
}

std::optional<StoredItemHeader> StoredItemHeader::Parse(const QStringList& fields) {
    if (fields.size() < 2)
        return std::nullopt;
    const Kind* kind = KindOfName(fields[0]);
    const std::optional<quint64> size =
        kind ? TransferNumber::Unsigned64(fields[1]) : std::optional<quint64>();
    if (!kind || !size)
        return std::nullopt;
    return StoredItemHeader{kind, fields[0], *size};
}

QString StoredItemHeader::TargetPath(const QString& folder, const QString& name, int n) {
    const QString path = ReceivedFileNames::PathInside(folder, name);
    if (path.isEmpty() || n == 0)
        return path;
    const QString plain = QFileInfo(path).fileName();
    const Kind* kind = KindOfName(plain);
    const int extensionLength = kind ? static_cast<int>(qstrlen(kind->extension)) : 0;
    return path.left(path.size() - plain.size()) + NumberedName(plain, extensionLength, n);
}
