// The piece chains of RTF chat messages without a window: a recording
// sender stands for the server link.
#include <optional>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/chat/ChatConstants.h"
#include "client/chat/WhisperRtfChains.h"
#include "core/CLogFile.h"
#include "tests/client/transfer/TransferTestSupport.h"

namespace {

struct SentPacket {
    QString kind;  // "whisper", "part", "chain", "next", "join"
    QString recipient;
    QString header;
    QString body;
    QString chatKey;
    bool operator==(const SentPacket&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SentPacket& packet) {
    return out << packet.kind.toStdString() << " to " << packet.recipient.toStdString() << " ["
               << packet.header.toStdString() << "] " << packet.body.left(40).toStdString();
}

class RecordingSender : public WhisperPacketSender {
public:
    bool SendWhisper(const QString& recipientId, const QString& header, const QString& body,
                     const QString& chatKey) override {
        return record({"whisper", recipientId, header, body, chatKey});
    }
    bool SendWhisperPart(const QString& recipientId, const QString& prefix, int number, int index,
                         int count, const QString& piece, const QString& chatKey) override {
        return record({"part", recipientId,
                       QStringLiteral("%1%2:%3/%4").arg(prefix).arg(number).arg(index).arg(count),
                       piece, chatKey});
    }
    bool SendWhisperRTFChain(const QString& recipientId, const QString& number, int index,
                             const QString& chatKey) override {
        return record({"chain", recipientId, "RTFCHAIN" + number, QString::number(index), chatKey});
    }
    bool SendWhisperRTFNext(const QString& recipientId, const QString& number, const QString& index,
                            const QString& piece, const QString& chatKey) override {
        return record({"next", recipientId, "RTFNEXT" + number + ":" + index, piece, chatKey});
    }
    bool SendWhisperJoin(const QString& recipientId, const QString& otherIds,
                         const QString& chatKey) override {
        return record({"join", recipientId, otherIds, {}, chatKey});
    }

    std::vector<SentPacket> packets;

private:
    bool record(SentPacket packet) {
        packets.push_back(std::move(packet));
        return true;
    }
};

QByteArray rtfOfSize(qsizetype size) {
    QByteArray rtf = "{\\rtf1 ";
    while (rtf.size() < size - 1)
        rtf.append(char('a' + rtf.size() % 26));
    rtf.append('}');
    return rtf;
}

class WhisperRtfChainsTest : public ::testing::Test {
protected:
    WhisperRtfChains Chains() {
        return WhisperRtfChains(sendChains, sendLock, receiveChains, sender,
                                [this](const QString& id) { return participants.contains(id); });
    }

    RtfSendChainMap sendChains;
    std::recursive_mutex sendLock;
    RtfReceiveChainMap receiveChains;
    RecordingSender sender;
    QStringList participants{"me", "kim", "lee", "park"};
    const QString key = QStringLiteral("K42");
};

TEST(ChatHeaderTest, TellsTheKindsApart) {
    using chat::ChatHeaderKind;
    struct Case {
        const char* header;
        ChatHeaderKind kind;
        const char* number;
        const char* index;
        const char* count;
    } const cases[] = {
        {"", ChatHeaderKind::Rtf, "", "", ""},
        {"RTFDATA7:0/3", ChatHeaderKind::FirstPiece, "7", "0", "3"},
        {"RTFDATA12:0/1", ChatHeaderKind::FirstPiece, "12", "0", "1"},
        {"RTFDATA7", ChatHeaderKind::FirstPiece, "7", "", ""},
        {"RTFCHAIN7", ChatHeaderKind::PieceRequest, "7", "", ""},
        {"RTFNEXT7:2", ChatHeaderKind::NextPiece, "7", "2", ""},
        // A prefix alone is not that kind: it is a (broken) font descriptor.
        {"RTFDATA", ChatHeaderKind::Plain, "", "", ""},
        {"RTFCHAIN", ChatHeaderKind::Plain, "", "", ""},
        {"RTFNEXT", ChatHeaderKind::Plain, "", "", ""},
        {"0000001800000000000000129굴림", ChatHeaderKind::Plain, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const chat::ChatHeader header = chat::ClassifyChatHeader(QString::fromUtf8(c.header));
        EXPECT_EQ(header.kind, c.kind);
        EXPECT_EQ(header.number, QString::fromUtf8(c.number));
        EXPECT_EQ(header.index, QString::fromUtf8(c.index));
        EXPECT_EQ(header.count, QString::fromUtf8(c.count));
    }
}

TEST(ChatHeaderTest, PlainOrPiecesByBytesAndPictures) {
    const QByteArray rtf = "{\\rtf1 text}";
    EXPECT_TRUE(chat::TravelsAsPlainText(rtf, QString(400, u'a')));
    EXPECT_FALSE(chat::TravelsAsPlainText(rtf, QString(401, u'a')));
    // 200 Korean characters are 400 bytes; one letter more is too many.
    EXPECT_TRUE(chat::TravelsAsPlainText(rtf, QString(200, u'가')));
    EXPECT_FALSE(chat::TravelsAsPlainText(rtf, QString(200, u'가') + u'a'));
    // A picture always travels as RTF, however short the text.
    EXPECT_FALSE(chat::TravelsAsPlainText("{\\rtf1 {\\pict\\pngblip 89}}", QStringLiteral("a")));
}

TEST(ChatHeaderTest, CutsIntoPiecesOf800Bytes) {
    EXPECT_TRUE(chat::SplitRtfIntoPieces({}).isEmpty());
    EXPECT_EQ(chat::SplitRtfIntoPieces(rtfOfSize(800)).size(), 1);
    const QByteArray rtf = rtfOfSize(1601);
    const QList<QByteArray> pieces = chat::SplitRtfIntoPieces(rtf);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].size(), 800);
    EXPECT_EQ(pieces[1].size(), 800);
    EXPECT_EQ(pieces[2].size(), 1);
    EXPECT_EQ(pieces.join(), rtf);
}

TEST_F(WhisperRtfChainsTest, OnePieceIsShownAtOnceAndKeepsNoRecord) {
    const QByteArray rtf = rtfOfSize(800);
    const QList<QByteArray> pieces = chat::SplitRtfIntoPieces(rtf);
    EXPECT_FALSE(Chains().StoreSentMessage(1, pieces, {"kim", "lee", "park"}));
    EXPECT_TRUE(sendChains.empty());

    const std::optional<QByteArray> shown = Chains().OnFirstPiece("kim", "1", "0", "1", rtf, key);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, rtf);
    EXPECT_TRUE(receiveChains.empty());
    EXPECT_TRUE(sender.packets.empty());
}

TEST_F(WhisperRtfChainsTest, NoRecordWithoutRecipients) {
    EXPECT_FALSE(Chains().StoreSentMessage(1, chat::SplitRtfIntoPieces(rtfOfSize(2000)), {}));
    EXPECT_TRUE(sendChains.empty());
}

TEST_F(WhisperRtfChainsTest, RecordFreedOnlyAfterEveryDistinctRecipientHadTheLastPiece) {
    const QList<QByteArray> pieces = chat::SplitRtfIntoPieces(rtfOfSize(2000));
    ASSERT_EQ(pieces.size(), 3);
    ASSERT_TRUE(Chains().StoreSentMessage(5, pieces, {"kim", "lee", "park"}));

    for (const char* recipient : {"kim", "lee"}) {
        Chains().OnPieceRequest(recipient, "5", "1", key);
        Chains().OnPieceRequest(recipient, "5", "2", key);
    }
    // Asking again for the last piece does not count a second time, nor
    // does a participant who joined after the message went out.
    Chains().OnPieceRequest("lee", "5", "2", key);
    participants.append("choi");
    Chains().OnPieceRequest("choi", "5", "2", key);
    ASSERT_EQ(sendChains.count("RTF5"), 1u);
    EXPECT_EQ(sendChains.at("RTF5").completedBy, QStringList({"kim", "lee"}));

    Chains().OnPieceRequest("park", "5", "1", key);
    EXPECT_EQ(sendChains.count("RTF5"), 1u);
    Chains().OnPieceRequest("park", "5", "2", key);
    EXPECT_TRUE(sendChains.empty());

    ASSERT_EQ(sender.packets.size(), 8u);
    EXPECT_EQ(sender.packets[0],
              (SentPacket{"next", "kim", "RTFNEXT5:1", QString::fromLatin1(pieces[1]), key}));
    EXPECT_EQ(sender.packets[1],
              (SentPacket{"next", "kim", "RTFNEXT5:2", QString::fromLatin1(pieces[2]), key}));
    EXPECT_EQ(sender.packets[5].recipient, "choi");
    EXPECT_EQ(sender.packets[7].recipient, "park");

    // Once freed, a late request sends nothing.
    Chains().OnPieceRequest("kim", "5", "1", key);
    EXPECT_EQ(sender.packets.size(), 8u);
}

TEST_F(WhisperRtfChainsTest, RequestsOutsideTheRecordSendNothing) {
    ASSERT_TRUE(
        Chains().StoreSentMessage(2, chat::SplitRtfIntoPieces(rtfOfSize(1700)), {"kim", "lee"}));
    for (const char* index : {"3", "-1", "", "1x", " 1", "99999999999"}) {
        SCOPED_TRACE(index);
        Chains().OnPieceRequest("kim", "2", QString::fromLatin1(index), key);
    }
    Chains().OnPieceRequest("kim", "9", "1", key);
    // Somebody outside the chat never gets the pieces.
    participants.removeOne("lee");
    Chains().OnPieceRequest("lee", "2", "1", key);
    Chains().OnPieceRequest("lee", "2", "2", key);
    EXPECT_TRUE(sender.packets.empty());
    ASSERT_EQ(sendChains.count("RTF2"), 1u);
    EXPECT_TRUE(sendChains.at("RTF2").completedBy.isEmpty());
}

TEST_F(WhisperRtfChainsTest, CollectsPiecesOneAfterTheOther) {
    const QByteArray rtf = rtfOfSize(2000);
    const QList<QByteArray> pieces = chat::SplitRtfIntoPieces(rtf);
    EXPECT_FALSE(Chains().OnFirstPiece("kim", "3", "0", "3", pieces[0], key));
    ASSERT_EQ(sender.packets.size(), 1u);
    EXPECT_EQ(sender.packets[0], (SentPacket{"chain", "kim", "RTFCHAIN3", "1", key}));
    EXPECT_EQ(receiveChains.count("kim-3"), 1u);

    EXPECT_FALSE(Chains().OnNextPiece("kim", "3", "1", pieces[1], key));
    ASSERT_EQ(sender.packets.size(), 2u);
    EXPECT_EQ(sender.packets[1], (SentPacket{"chain", "kim", "RTFCHAIN3", "2", key}));

    const std::optional<QByteArray> whole = Chains().OnNextPiece("kim", "3", "2", pieces[2], key);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, rtf);
    EXPECT_TRUE(receiveChains.empty());
    EXPECT_EQ(sender.packets.size(), 2u);
}

TEST_F(WhisperRtfChainsTest, SameNumberFromTwoSendersKeptApart) {
    const QByteArray fromKim = rtfOfSize(1000);
    QByteArray fromLee = rtfOfSize(1000);
    fromLee.replace('a', 'z');
    const QList<QByteArray> kimPieces = chat::SplitRtfIntoPieces(fromKim);
    const QList<QByteArray> leePieces = chat::SplitRtfIntoPieces(fromLee);
    Chains().OnFirstPiece("kim", "1", "0", "2", kimPieces[0], key);
    Chains().OnFirstPiece("lee", "1", "0", "2", leePieces[0], key);
    EXPECT_EQ(receiveChains.size(), 2u);

    const std::optional<QByteArray> lee = Chains().OnNextPiece("lee", "1", "1", leePieces[1], key);
    const std::optional<QByteArray> kim = Chains().OnNextPiece("kim", "1", "1", kimPieces[1], key);
    ASSERT_TRUE(lee && kim);
    EXPECT_EQ(*lee, fromLee);
    EXPECT_EQ(*kim, fromKim);
}

TEST_F(WhisperRtfChainsTest, EachPieceTakesThePlaceOfItsIndex) {
    // Pieces as a peer may send them: starting past 0, again, or skipping
    // ahead. A piece sent again replaces the one before; one never sent
    // leaves no byte; the text ends with the last index.
    struct Step {
        bool first;
        const char* index;
        const char* piece;
    };
    struct Case {
        const char* name;
        const char* count;
        std::vector<Step> steps;
        const char* whole;
    } const cases[] = {
        {"in order", "3", {{true, "0", "ab"}, {false, "1", "cd"}, {false, "2", "e"}}, "abcde"},
        {"second piece again, longer",
         "3",
         {{true, "0", "ab"}, {false, "1", "cd"}, {false, "1", "CDXY"}, {false, "2", "e"}},
         "abCDXYe"},
        {"first piece again, shorter, before the rest",
         "3",
         {{true, "0", "ab"}, {false, "1", "cd"}, {false, "0", "A"}, {false, "2", "e"}},
         "Acde"},
        {"middle piece never sent", "3", {{true, "0", "ab"}, {false, "2", "e"}}, "abe"},
        {"collection started at 1", "3", {{true, "1", "cd"}, {false, "2", "e"}}, "cde"},
        {"first piece sent last", "3",
         {{true, "1", "cd"}, {false, "0", "ab"}, {false, "2", "e"}}, "abcde"},
        {"an empty piece", "3", {{true, "0", "ab"}, {false, "1", ""}, {false, "2", "e"}}, "abe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receiveChains.clear();
        std::optional<QByteArray> whole;
        for (const Step& step : c.steps) {
            ASSERT_FALSE(whole);
            whole = step.first ? Chains().OnFirstPiece("kim", "6", step.index, c.count, step.piece,
                                                       key)
                               : Chains().OnNextPiece("kim", "6", step.index, step.piece, key);
        }
        ASSERT_TRUE(whole);
        EXPECT_EQ(*whole, QByteArray(c.whole));
        EXPECT_TRUE(receiveChains.empty());
    }
}

TEST_F(WhisperRtfChainsTest, FirstPiecesWithNumbersThatDoNotFitAreDropped) {
    struct Case {
        const char* number;
        const char* index;
        const char* count;
    } const cases[] = {
        {"1", "2", "2"},      // index past the last piece
        {"1", "1", "1"},      // a one-piece message has only piece 0
        {"1", "-1", "3"},     // negative index
        {"1", "0", "0"},      // no pieces
        {"1", "0", "-3"},     // negative count
        {"1", "0", "10001"},  // more than the chat takes
        {"1", "0", "2147483647"}, {"1", "0", "3x"},  {"1", "", "3"},
        {"", "0", "3"},           {"1-2", "0", "3"},  // a number that could be mistaken for another
                                                      // key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + ":" + c.index + "/" + c.count);
        EXPECT_FALSE(Chains().OnFirstPiece("kim", c.number, c.index, c.count, "{\\rtf1 x", key));
    }
    EXPECT_TRUE(receiveChains.empty());
    EXPECT_TRUE(sender.packets.empty());

    // The largest count the chat takes is still collected.
    EXPECT_FALSE(Chains().OnFirstPiece("kim", "1", "0", QString::number(chat::kMaxRtfPieces),
                                       "{\\rtf1 x", key));
    ASSERT_EQ(receiveChains.count("kim-1"), 1u);
    EXPECT_EQ(receiveChains.at("kim-1").size(), chat::kMaxRtfPieces);
}

TEST_F(WhisperRtfChainsTest, NextPiecesOutsideTheCollectionAreDropped) {
    Chains().OnFirstPiece("kim", "4", "0", "3", "{\\rtf1 a", key);
    sender.packets.clear();
    for (const char* index : {"3", "100000", "-1", "", "x"}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(Chains().OnNextPiece("kim", "4", QString::fromLatin1(index), "b", key));
    }
    // No collection from this sender, or for this number.
    EXPECT_FALSE(Chains().OnNextPiece("lee", "4", "1", "b", key));
    EXPECT_FALSE(Chains().OnNextPiece("kim", "5", "1", "b", key));
    EXPECT_TRUE(sender.packets.empty());
    ASSERT_EQ(receiveChains.count("kim-4"), 1u);
    EXPECT_EQ(receiveChains.at("kim-4").size(), 3);
}

TEST_F(WhisperRtfChainsTest, DroppedPacketsAreLoggedWithoutTheirText) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString logPath = folder.filePath("chat.log");
    CLogFile::Instance().Open(logPath, false);
    Chains().OnFirstPiece("kim", "8", "5", "2", "{\\rtf1 SECRET-WORDS}", key);
    CLogFile::Instance().Close();
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("kim"));
    EXPECT_TRUE(text.contains("n(8) index(5) count(2)"));
    EXPECT_FALSE(text.contains("SECRET"));
}

// Each collection reserves room for every piece its header announces: one
// sender holds only a few open at once. Its next one is refused and logged
// (without its text) until one of them ends; other senders are not held
// back, and a number already open may start again.
TEST_F(WhisperRtfChainsTest, ASenderHoldsOnlyAFewCollectionsOpen) {
    transfer::test::LogFileCapture log;
    const int most = chat::kMaxOpenRtfCollectionsPerSender;
    const QString count = QString::number(chat::kMaxRtfPieces);
    for (int n = 1; n <= most; ++n)
        EXPECT_FALSE(Chains().OnFirstPiece("kim", QString::number(n), "0", count, "a", key));
    EXPECT_EQ(receiveChains.size(), std::size_t(most));
    sender.packets.clear();

    const QString next = QString::number(most + 1);
    EXPECT_FALSE(Chains().OnFirstPiece("kim", next, "0", "2", "{\\rtf1 SECRET-WORDS", key));
    EXPECT_EQ(receiveChains.count("kim-" + next), 0u);
    EXPECT_TRUE(sender.packets.empty()) << "no piece is asked for";

    EXPECT_FALSE(Chains().OnFirstPiece("lee", "1", "0", "2", "a", key));
    EXPECT_EQ(receiveChains.count("lee-1"), 1u);
    EXPECT_FALSE(Chains().OnFirstPiece("kim", "1", "0", "2", "b", key));
    EXPECT_EQ(receiveChains.at("kim-1").size(), 2) << "number 1 started again";

    // Number 1 ends: there is room for one more.
    EXPECT_TRUE(Chains().OnNextPiece("kim", "1", "1", "c", key));
    EXPECT_FALSE(Chains().OnFirstPiece("kim", next, "0", "2", "a", key));
    EXPECT_EQ(receiveChains.count("kim-" + next), 1u);

    const QByteArray text = log.contents();
    EXPECT_EQ(text.count("kim"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("n(" + next.toLatin1() + ") index(0) count(2)"));
    EXPECT_FALSE(text.contains("SECRET"));
}

TEST_F(WhisperRtfChainsTest, LeavingSenderDropsOnlyItsCollections) {
    Chains().OnFirstPiece("kim", "1", "0", "2", "a", key);
    Chains().OnFirstPiece("kim", "2", "0", "2", "a", key);
    Chains().OnFirstPiece("kim-1", "1", "0", "2", "a", key);
    Chains().OnFirstPiece("lee", "1", "0", "2", "a", key);
    Chains().DropSender("kim");
    EXPECT_EQ(receiveChains.size(), 2u);
    EXPECT_EQ(receiveChains.count("kim-1-1"), 1u);
    EXPECT_EQ(receiveChains.count("lee-1"), 1u);
}

}  // namespace
