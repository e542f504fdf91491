#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "client/transfer/TransferPackets.h"

namespace {

struct PacketCase {
    const char* name;
    QByteArray actual;
    QByteArray expected;
};

const QByteArray kPrefix("GET / HTTP/1.1\r\n\r\n");
constexpr quint64 kPast4GiB = 5'000'000'000ULL;

class TransferPacketsBytes : public testing::TestWithParam<PacketCase> {};

TEST_P(TransferPacketsBytes, AreExact) {
    EXPECT_EQ(GetParam().actual, GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    DirectAndAnswers, TransferPacketsBytes,
    testing::Values(
        PacketCase{"msg", TransferPackets::NoteOpener("kim", 1234), "msg\tkim\t1234\f"},
        PacketCase{"file", TransferPackets::FileOpener("kim", 0), "file\tkim\t0\f"},
        PacketCase{"file past 4 GiB", TransferPackets::FileOpener("kim", kPast4GiB),
                   "file\tkim\t5000000000\f"},
        PacketCase{"tfow_file", TransferPackets::ChatFileOpener("kim", 17, 3, 12, "9lee"),
                   "tfow_file\tkim\t17\t3\t12\t9lee\f"},
        PacketCase{"allow_rq", TransferPackets::ConsentRequest("kim", 99), "allow_rq\tkim\t99\f"},
        PacketCase{"allow_pass", TransferPackets::ConsentPass("kim", 99), "allow_pass\tkim\t99\f"},
        PacketCase{"ready", TransferPackets::Ready(), "ready\f"},
        PacketCase{"error", TransferPackets::Error(), "error\f"},
        PacketCase{"allow_ok", TransferPackets::ConsentGiven(), "allow_ok\f"},
        PacketCase{"allow_no", TransferPackets::ConsentRefused(), "allow_no\f"},
        PacketCase{"ok", TransferPackets::Ok(), "ok\f"},
        PacketCase{"finish", TransferPackets::Finish(), "finish\f"},
        PacketCase{"stored end", TransferPackets::StoredItemEnd(), "\f"},
        PacketCase{"download ack", TransferPackets::DownloadAck(4096), "ok\t4096\f"},
        PacketCase{"korean id in code page 949",
                   TransferPackets::NoteOpener(QString::fromUtf8("김"), 1), "msg\t\xB1\xE8\t1\f"}));

INSTANTIATE_TEST_SUITE_P(
    RelayOpeners, TransferPacketsBytes,
    testing::Values(
        PacketCase{"hi port 80", TransferPackets::RelayHi(80), kPrefix + "hi\f"},
        PacketCase{"hi port 8080", TransferPackets::RelayHi(8080), kPrefix + "hi\f"},
        PacketCase{"hi port 8000", TransferPackets::RelayHi(8000), "hi\f"},
        PacketCase{"hello", TransferPackets::RelayHello(443, 77), "hello\t77\f"},
        PacketCase{"hello prefixed", TransferPackets::RelayHello(80, 77), kPrefix + "hello\t77\f"},
        PacketCase{"putf port 8080", TransferPackets::StoreFileBatch(8080, "lee", 100),
                   kPrefix + "putf\tlee\t100"},
        PacketCase{"putf port 81", TransferPackets::StoreFileBatch(81, "lee", 100),
                   "putf\tlee\t100"},
        PacketCase{"putf past 4 GiB", TransferPackets::StoreFileBatch(81, "lee", kPast4GiB),
                   "putf\tlee\t5000000000"},
        PacketCase{"putf reserved",
                   TransferPackets::StoreFileBatch(81, "lee", 100,
                                                   TransferPackets::Reservation(2026, 1, 2, 9, 5)),
                   "putf\tlee\t100\t2026\t1\t2\t9\t5"},
        PacketCase{"putm", TransferPackets::StoreNote(80, "lee", 5), kPrefix + "putm\tlee\t5"},
        PacketCase{"putm reserved", TransferPackets::StoreNote(81, "lee", 5, "x"),
                   "putm\tlee\t5\tx"},
        PacketCase{"putP", TransferPackets::UploadPicture(81, "kim", 300, true), "putP\tkim\t300"},
        PacketCase{"putp", TransferPackets::UploadPicture(80, "kim", 300, false),
                   kPrefix + "putp\tkim\t300"},
        PacketCase{"RCVCHK", TransferPackets::StoreReadReceipt(81, "abc", 48), "RCVCHKabc\t48"},
        PacketCase{"RCVCHK prefixed", TransferPackets::StoreReadReceipt(8080, "abc", 48),
                   kPrefix + "RCVCHKabc\t48"},
        PacketCase{"PUTA", TransferPackets::UploadAttachment(81, "gk1", "a.txt"),
                   "PUTA\tgk1\ta.txt"},
        PacketCase{"GETA", TransferPackets::DownloadAttachment(80, "gk1", "a.txt"),
                   kPrefix + "GETA\tgk1\ta.txt"},
        PacketCase{"get", TransferPackets::GetStoredItems(81, "kim"), "get kim"},
        PacketCase{"get prefixed", TransferPackets::GetStoredItems(8080, "kim"),
                   kPrefix + "get kim"}));

TEST(TransferPackets, OnlyPorts80And8080GetThePrefix) {
    for (const quint16 port : {0, 79, 81, 443, 8079, 8081, 65535})
        EXPECT_TRUE(TransferPackets::RelayPrefix(port).isEmpty()) << port;
    EXPECT_EQ(TransferPackets::RelayPrefix(80), kPrefix);
    EXPECT_EQ(TransferPackets::RelayPrefix(8080), kPrefix);
}

}  // namespace
