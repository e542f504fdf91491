// Peer bytes on a transfer connection: splitting them into packets in any
// two reads must give the packets of one read, parsing the opener and the
// relay answers must never read out of bounds, and deciphering them as the
// data phase must never keep more than the announced bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "client/transfer/EncipheredStreamReader.h"
#include "client/transfer/RelayAnswer.h"
#include "client/transfer/TransferOpener.h"
#include "client/transfer/TransferPacketReader.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void ParsePackets(const QByteArray& input) {
    TransferPacketReader whole;
    const std::vector<QStringList> packets = whole.Append(input);
    TransferPacketReader split;
    const qsizetype cut = input.isEmpty() ? 0 : static_cast<unsigned char>(input[0]) % input.size();
    std::vector<QStringList> again = split.Append(QByteArrayView(input).first(cut));
    for (QStringList& fields : split.Append(QByteArrayView(input).sliced(cut)))
        again.push_back(std::move(fields));
    Require(again == packets);
    Require(split.Pending() == whole.Pending());
    for (const QStringList& fields : packets) {
        Require(!fields.isEmpty());
        if (const auto opener = TransferOpener::Parse(fields))
            Require(!opener->senderId.isEmpty());
        static_cast<void>(RelayAnswer::WelcomeNumber(fields));
        static_cast<void>(RelayAnswer::AttachmentSize(fields));
        static_cast<void>(RelayAnswer::IsOk(fields));
    }
}

void Decipher(const QByteArray& input) {
    const quint64 total = input.isEmpty() ? 0 : static_cast<unsigned char>(input[0]) * 3u;
    EncipheredStreamReader reader(total);
    QByteArray plain;
    static_cast<void>(reader.Append(input, plain));
    Require(static_cast<quint64>(plain.size()) == reader.Received());
    Require(reader.Received() <= total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ParsePackets(input);
    Decipher(input);
    return 0;
}
