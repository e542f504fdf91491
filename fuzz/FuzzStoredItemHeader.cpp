// Feeds arbitrary bytes as what the relay sends of a stored item: the text
// up to the first form feed is the header line, the rest a downloaded read
// receipt. A header that reads must name a kind that its file keeps under
// every name it tries, and every such name must lie directly inside the
// folder and differ from the others. A receipt that reads must add exactly
// one line to the read log, naming its own reader, or none; and the log it
// names must lie inside its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/StoredItemHeader.h"
#include "client/transfer/StoredReceipt.h"
#include "client/transfer/TransferPacketReader.h"
#include "client/transfer/archive/CMDFile.h"
#include "platform/Cp949Codec.h"

namespace {

const QString kFolder = QStringLiteral("/archive/lee/ReceiveFile/");

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkHeader(const QByteArray& line) {
    const std::optional<StoredItemHeader> header =
        StoredItemHeader::Parse(TransferPacketReader::SplitFields(line));
    if (!header)
        return;
    check(header->kind != nullptr && StoredItemHeader::KindOfName(header->name) == header->kind);
    const QString first = StoredItemHeader::TargetPath(kFolder, header->name, 0);
    QSet<QString> tried;
    for (int n = 0; n < 4; ++n) {
        const QString path = StoredItemHeader::TargetPath(kFolder, header->name, n);
        check(path.isEmpty() == first.isEmpty());
        if (path.isEmpty())
            continue;
        check(ReceivedFileNames::LiesDirectlyInside(kFolder, path));
        check(StoredItemHeader::KindOfName(QFileInfo(path).fileName()) == header->kind);
        check(!tried.contains(path));
        tried.insert(path);
    }
}

void checkReceipt(const QByteArray& bytes) {
    const std::optional<StoredReceipt> receipt = StoredReceipt::Parse(bytes);
    if (!receipt)
        return;
    const QString log = ReceivedFileNames::PathInside(kFolder, receipt->ReadLogName());
    check(log.isEmpty() || ReceivedFileNames::LiesDirectlyInside(kFolder, log));
    const QByteArray line = receipt->ReadLogLine();
    if (line.isEmpty())
        return;
    check(line.endsWith('\n'));
    QList<QPair<QString, QString>> readers;
    CMDFile::ParseMDReadLog(line, readers);
    check(readers.size() <= 1);
    // Compared as the log holds them: bytes that are no code page 949 text
    // come back as some other text.
    if (!readers.isEmpty())
        check(platform::Cp949Codec::encode(readers[0].first) ==
              platform::Cp949Codec::encode(receipt->reader));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype end = input.indexOf('\f');
    checkHeader(end < 0 ? input : input.left(end));
    checkReceipt(end < 0 ? QByteArray() : input.mid(end + 1));
    return 0;
}
