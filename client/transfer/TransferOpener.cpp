#include "client/transfer/TransferOpener.h"

#include "client/transfer/TransferNumber.h"

namespace {

std::optional<TransferOpener::Kind> KindOfWord(const QString& word) {
    using Kind = TransferOpener::Kind;
    if (word == QLatin1String("msg"))
        return Kind::Note;
    if (word == QLatin1String("file"))
        return Kind::FileBatch;
    if (word == QLatin1String("tfow_file"))
        return Kind::ChatFile;
    if (word == QLatin1String("allow_rq"))
        return Kind::ConsentRequest;
    if (word == QLatin1String("allow_pass"))
        return Kind::ConsentPass;
    return std::nullopt;
}

}  // namespace

std::optional<TransferOpener> TransferOpener::Parse(const QStringList& fields) {
    if (fields.size() < 3)
        return std::nullopt;
    const std::optional<Kind> kind = KindOfWord(fields[0]);
    const std::optional<quint64> total = TransferNumber::Unsigned64(fields[2]);
    if (!kind || fields[1].isEmpty() || !total)
        return std::nullopt;
    TransferOpener opener;
    opener.kind = *kind;
    opener.senderId = fields[1];
    opener.total = *total;
    if (*kind != Kind::ChatFile)
        return opener;
    if (fields.size() < 6 || fields[5].isEmpty())
        return std::nullopt;
    const std::optional<int> fileNumber = TransferNumber::NonNegative32(fields[3]);
    const std::optional<int> sequenceIndex = TransferNumber::NonNegative32(fields[4]);
    if (!fileNumber || !sequenceIndex)
        return std::nullopt;
    opener.fileNumber = *fileNumber;
    opener.sequenceIndex = *sequenceIndex;
    opener.chatKey = fields[5];
    return opener;
}
