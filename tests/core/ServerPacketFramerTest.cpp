#include <vector>

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/ServerPacketFramer.h"

namespace {

struct Packet {
    QString command;
    QStringList parameters;
    bool operator==(const Packet&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Packet& p) {
    out << '[' << p.command.toStdString();
    for (const QString& parameter : p.parameters)
        out << " | " << parameter.toStdString();
    return out << ']';
}

struct FramingCase {
    const char* name;
    std::vector<QByteArray> reads;
    std::vector<Packet> packets;
    QByteArray tail;
};

std::vector<Packet> frame(ServerPacketFramer& framer, const std::vector<QByteArray>& reads) {
    std::vector<Packet> packets;
    for (const QByteArray& read : reads) {
        std::vector<_tagServerPacket> cut;
        EXPECT_EQ(framer.feed(read, cut), ServerPacketFramer::FeedResult::Ok);
        for (const _tagServerPacket& p : cut) {
            EXPECT_EQ(p.socketKind, kMessengerServerSocketKind);
            packets.push_back({p.command, p.parameters});
        }
    }
    return packets;
}

// "홍길동" in code page 949.
const QByteArray kHongBytes("\xC8\xAB\xB1\xE6\xB5\xBF");
const QString kHong = QStringLiteral("홍길동");

}  // namespace

TEST(ServerPacketFramerTest, CutsFieldsAndPacketsAcrossReads) {
    const FramingCase cases[] = {
        {"a word and its form feed in two reads", {"Wel", "come\f"}, {{"Welcome", {}}}, ""},
        {"what follows the last form feed waits as the tail", {"A\tb\fC\t"}, {{"A", {"b"}}}, "C\t"},
        {"the tail completes with the next read",
         {"A\tb\fC\t", "d\f"},
         {{"A", {"b"}}, {"C", {"d"}}},
         ""},
        {"a lone form feed is a packet with an empty command", {"\f"}, {{"", {}}}, ""},
        {"two TABs in a row give an empty parameter", {"X\t\ty\f"}, {{"X", {"", "y"}}}, ""},
        {"a TAB before the form feed gives a trailing empty parameter",
         {"A\t\f"},
         {{"A", {""}}},
         ""},
        {"several packets in one read",
         {"Welcome\fGOREND\fConfig\tKEY:1\f"},
         {{"Welcome", {}}, {"GOREND", {}}, {"Config", {"KEY:1"}}},
         ""},
        {"a read of 1024 bytes without a form feed is all tail",
         {QByteArray(1024, 'x')},
         {},
         QByteArray(1024, 'x')},
        {"code page 949 fields are decoded",
         {"Organization\t" + kHongBytes + "\f"},
         {{"Organization", {kHong}}},
         ""},
        {"a double-byte character cut between two reads",
         {"Name\t" + kHongBytes.left(3), kHongBytes.mid(3) + "\f"},
         {{"Name", {kHong}}},
         ""},
        {"zero bytes are dropped and the rest of the read is still framed",
         {QByteArray("A\0B\tc\fD\0\f", 9)},
         {{"AB", {"c"}}, {"D", {}}},
         ""},
        {"a zero byte in the tail is dropped when the packet completes",
         {QByteArray("Wel\0", 4), "come\f"},
         {{"Welcome", {}}},
         ""},
    };
    for (const FramingCase& c : cases) {
        ServerPacketFramer framer(kMessengerServerSocketKind);
        EXPECT_EQ(frame(framer, c.reads), c.packets) << c.name;
        EXPECT_EQ(framer.tail(), c.tail) << c.name;
    }
}

TEST(ServerPacketFramerTest, APacketPastTheBoundEndsTheStream) {
    constexpr qsizetype kMax = ServerPacketFramer::kMaxPacketBytes;
    ServerPacketFramer framer(kMessengerServerSocketKind);
    std::vector<_tagServerPacket> packets;
    ASSERT_EQ(framer.feed("Welcome\f", packets), ServerPacketFramer::FeedResult::Ok);
    const QByteArray chunk(1024, 'x');
    for (qsizetype fed = 0; fed + chunk.size() <= kMax; fed += chunk.size())
        ASSERT_EQ(framer.feed(chunk, packets), ServerPacketFramer::FeedResult::Ok);
    EXPECT_EQ(framer.tail().size(), kMax);

    // The packet that completes first in the read still comes out.
    EXPECT_EQ(framer.feed("x", packets), ServerPacketFramer::FeedResult::PacketTooLong);
    EXPECT_TRUE(framer.tail().isEmpty());
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].command, "Welcome");
}

TEST(ServerPacketFramerTest, APacketOfExactlyTheBoundIsFramed) {
    constexpr qsizetype kMax = ServerPacketFramer::kMaxPacketBytes;
    ServerPacketFramer framer(kMessengerServerSocketKind);
    std::vector<_tagServerPacket> packets;
    ASSERT_EQ(framer.feed(QByteArray(kMax, 'x'), packets), ServerPacketFramer::FeedResult::Ok);
    ASSERT_EQ(framer.feed("\fWelcome\f", packets), ServerPacketFramer::FeedResult::Ok);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].command.size(), kMax);
    EXPECT_EQ(packets[1].command, "Welcome");

    packets.clear();
    EXPECT_EQ(framer.feed(QByteArray(kMax + 1, 'x') + '\f', packets),
              ServerPacketFramer::FeedResult::PacketTooLong);
    EXPECT_TRUE(packets.empty());
}

TEST(ServerPacketFramerTest, ClearForgetsTheTail) {
    ServerPacketFramer framer(kMessengerServerSocketKind);
    std::vector<_tagServerPacket> packets;
    ASSERT_EQ(framer.feed("Wel", packets), ServerPacketFramer::FeedResult::Ok);
    framer.clear();
    ASSERT_EQ(framer.feed("come\f", packets), ServerPacketFramer::FeedResult::Ok);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].command, "come");
}
