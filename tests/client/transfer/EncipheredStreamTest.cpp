#include <vector>

#include <QByteArray>

#include <gtest/gtest.h>

#include "client/transfer/EncipheredChunker.h"
#include "client/transfer/EncipheredStreamReader.h"
#include "core/TextCipher.h"
#include "tests/client/transfer/SerialChunks.h"

namespace {

QByteArray Pattern(qsizetype size, int seed) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

QByteArray Cipher(QByteArrayView plain) {
    QByteArray cipher;
    SeedEncryptBuffer(plain, cipher);
    return cipher;
}

// Sends `sources` the way a sender does.
std::vector<QByteArray> Chunks(const std::vector<QByteArray>& sources) {
    return transfer::test::SerialChunks(sources).cipher;
}

TEST(EncipheredChunker, SeventeenBytesGoOutAsOneBlockThenOnePaddedBlock) {
    const QByteArray file = Pattern(17, 1);
    const std::vector<QByteArray> chunks = Chunks({file});
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0], Cipher(file.first(16)));
    EXPECT_EQ(chunks[0].size(), 24);
    EXPECT_EQ(chunks[1], Cipher(file.sliced(16) + QByteArray(15, '\0')));
    EXPECT_TRUE(chunks[0].endsWith("==") && chunks[1].endsWith("=="));
}

TEST(EncipheredChunker, StreamOnABlockBoundaryHasNoPadding) {
    const std::vector<QByteArray> chunks = Chunks({Pattern(2048, 2)});
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 64 * 24);
    EXPECT_EQ(chunks[1].size(), 64 * 24);
}

TEST(EncipheredChunker, HeaderRestLeadsTheFileChunks) {
    const QByteArray header = Pattern(100, 3);
    const QByteArray file = Pattern(1'000'000, 4);
    const std::vector<QByteArray> chunks = Chunks({header, file});
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks[0], Cipher(header.first(96)));
    EXPECT_EQ(chunks[1], Cipher(header.sliced(96) + file.first(1020)));
    for (size_t i = 1; i + 2 < chunks.size(); ++i)
        ASSERT_EQ(chunks[i].size(), 64 * 24) << "chunk " << i;
    // 1,000,000 - 1020 = 975 * 1024 + 580, and 580 = 36 * 16 + 4.
    EXPECT_EQ(chunks.size(), 1u + 1u + 975u + 1u + 1u);
    EXPECT_EQ(chunks[chunks.size() - 2], Cipher(file.sliced(1'000'000 - 580, 576)));
    EXPECT_EQ(chunks.back(), Cipher(file.last(4) + QByteArray(12, '\0')));
}

TEST(EncipheredChunker, RefusesMoreThanItsReadSize) {
    EncipheredChunker chunker;
    QByteArray chunk("stale");
    ASSERT_TRUE(chunker.Push(Pattern(5, 5), chunk));
    EXPECT_TRUE(chunk.isEmpty());
    EXPECT_EQ(chunker.ReadSize(), 1019);
    EXPECT_FALSE(chunker.Push(Pattern(1020, 5), chunk));
    EXPECT_EQ(chunker.Carried(), 5);
}

TEST(EncipheredStreamReader, RoundTripWithTextSplitAtEveryPosition) {
    const QByteArray header = Pattern(37, 6);
    const QByteArray file = Pattern(3000, 7);
    QByteArray text;
    for (const QByteArray& chunk : Chunks({header, file}))
        text += chunk;
    const quint64 total = header.size() + file.size();
    for (qsizetype cut = 0; cut <= text.size(); cut += 7) {
        EncipheredStreamReader reader(total);
        QByteArray plain;
        ASSERT_TRUE(reader.Append(QByteArrayView(text).first(cut), plain));
        ASSERT_TRUE(reader.Append(QByteArrayView(text).sliced(cut), plain));
        EXPECT_TRUE(reader.IsComplete());
        ASSERT_EQ(plain, header + file) << "cut at " << cut;
    }
}

TEST(EncipheredStreamReader, RunsOfGroupsSplitAcrossManyAppends) {
    const QByteArray file = Pattern(5000, 10);
    QByteArray text;
    for (const QByteArray& chunk : Chunks({file}))
        text += chunk;
    // Reads of a socket: several whole groups and a part of the next.
    for (const qsizetype piece : {25, 100, 512, 1000, 4096}) {
        EncipheredStreamReader reader(file.size());
        QByteArray plain;
        for (qsizetype at = 0; at < text.size(); at += piece)
            ASSERT_TRUE(reader.Append(
                QByteArrayView(text).sliced(at, std::min(piece, text.size() - at)), plain))
                << "piece " << piece << " at " << at;
        EXPECT_TRUE(reader.IsComplete());
        ASSERT_EQ(plain, file) << "piece " << piece;
    }
}

TEST(EncipheredStreamReader, KeepsSeventeenBytesOfTwoBlocks) {
    const QByteArray file = Pattern(17, 8);
    EncipheredStreamReader reader(17);
    QByteArray plain;
    for (const QByteArray& chunk : Chunks({file}))
        ASSERT_TRUE(reader.Append(chunk, plain));
    EXPECT_EQ(plain, file);
    EXPECT_TRUE(reader.IsComplete());
}

struct MalformedCase {
    const char* name;
    QByteArray text;
    quint64 total;
};

class EncipheredStreamReaderMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(EncipheredStreamReaderMalformed, FailsAndStaysFailed) {
    EncipheredStreamReader reader(GetParam().total);
    QByteArray plain;
    EXPECT_FALSE(reader.Append(GetParam().text, plain)) << GetParam().name;
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_FALSE(reader.Append(Cipher(Pattern(16, 0)), plain));
}

const QByteArray kGroup = Cipher(Pattern(16, 9));

INSTANTIATE_TEST_SUITE_P(
    Cases, EncipheredStreamReaderMalformed,
    testing::Values(MalformedCase{"no == at the group end", QByteArray(24, 'A'), 16},
                    MalformedCase{"== too early", QByteArray(20, 'A') + "==AA", 16},
                    MalformedCase{"== inside the group", "AAAA==" + QByteArray(16, 'A') + "==", 16},
                    MalformedCase{"a bad group inside a run", kGroup + QByteArray(24, 'A') + kGroup,
                                  48},
                    MalformedCase{"a group past the total", kGroup + kGroup, 16},
                    MalformedCase{"text past the total", kGroup + "A", 16},
                    MalformedCase{"a group for an empty stream", kGroup, 0}));

TEST(EncipheredStreamReader, CountsPast4GiB) {
    const quint64 total = 5'000'000'000ULL;
    EncipheredStreamReader reader(total);
    QByteArray plain;
    ASSERT_TRUE(reader.Append(kGroup + kGroup.first(10), plain));
    EXPECT_EQ(plain, Pattern(16, 9));
    EXPECT_EQ(reader.Received(), 16u);
    EXPECT_FALSE(reader.IsComplete());
}

}  // namespace
