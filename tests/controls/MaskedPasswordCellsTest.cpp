#include <cstring>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "controls/MaskedPasswordCells.h"

// Reads what the cells hold, masked, so that a test can see that they are
// masked and by which key position.
class MaskedPasswordCellsInspector {
public:
    static std::vector<quint16> Stored(const MaskedPasswordCells& cells) {
        std::vector<quint16> stored;
        for (const quint16* cell : cells.m_cells)
            stored.push_back(*cell);
        return stored;
    }
    static std::vector<quint16> Masks(const MaskedPasswordCells& cells, const QString& plain) {
        std::vector<quint16> masks = Stored(cells);
        for (std::size_t i = 0; i < masks.size(); ++i)
            masks[i] ^= plain[qsizetype(i)].unicode();
        return masks;
    }
};

namespace {

// Hands out heap memory and checks that all of it comes back zeroed.
class RecordingStorage : public MaskedPasswordCells::Storage {
public:
    void* Allocate(std::size_t bytes) override {
        ++allocations;
        return ::operator new(bytes);
    }
    void Release(void* memory, std::size_t bytes) override {
        ++releases;
        const auto* byte = static_cast<const unsigned char*>(memory);
        for (std::size_t i = 0; i < bytes; ++i) {
            if (byte[i] != 0) {
                ++releasedUnwiped;
                break;
            }
        }
        if (bytes == MaskedPasswordCells::kKeyBytes)
            ++keysReleased;
        ::operator delete(memory);
    }

    int allocations = 0;
    int releases = 0;
    int releasedUnwiped = 0;
    int keysReleased = 0;
};

struct Edit {
    enum Kind { kInsert, kRemove } kind;
    int position;
    const char16_t* characters;
    int count;
};

struct EditCase {
    const char* what;
    const char16_t* initial;
    std::vector<Edit> edits;
    const char16_t* expected;
};

TEST(MaskedPasswordCellsTest, InsertionsAndRemovalsFollowTheirPositions) {
    const EditCase cases[] = {
        {"append to nothing", u"", {{Edit::kInsert, 0, u"abc", 0}}, u"abc"},
        {"insert in second place", u"abc", {{Edit::kInsert, 1, u"d", 0}}, u"adbc"},
        {"insert at the front", u"abc", {{Edit::kInsert, 0, u"xy", 0}}, u"xyabc"},
        {"append at the end", u"abc", {{Edit::kInsert, 3, u"de", 0}}, u"abcde"},
        {"insert past the end is ignored", u"abc", {{Edit::kInsert, 4, u"d", 0}}, u"abc"},
        {"insert before the start is ignored", u"abc", {{Edit::kInsert, -1, u"d", 0}}, u"abc"},
        {"insert of nothing", u"abc", {{Edit::kInsert, 1, u"", 0}}, u"abc"},
        {"remove the last", u"abc", {{Edit::kRemove, 2, nullptr, 1}}, u"ab"},
        {"remove the first", u"abc", {{Edit::kRemove, 0, nullptr, 1}}, u"bc"},
        {"remove a middle range", u"abcdef", {{Edit::kRemove, 1, nullptr, 3}}, u"aef"},
        {"remove everything", u"abc", {{Edit::kRemove, 0, nullptr, 3}}, u""},
        {"range past the end is ignored", u"abc", {{Edit::kRemove, 2, nullptr, 2}}, u"abc"},
        {"range at the end is ignored", u"abc", {{Edit::kRemove, 3, nullptr, 1}}, u"abc"},
        {"negative position is ignored", u"abc", {{Edit::kRemove, -1, nullptr, 1}}, u"abc"},
        {"Korean syllables",
         u"비밀",
         {{Edit::kInsert, 1, u"번", 0}, {Edit::kRemove, 0, nullptr, 1}},
         u"번밀"},
        {"edits across the key's length",
         u"0123456789012345678901234567890123456789",
         {{Edit::kRemove, 0, nullptr, 1}, {Edit::kInsert, 31, u"ab", 0}},
         u"1234567890123456789012345678901ab23456789"},
    };
    for (const EditCase& c : cases) {
        MaskedPasswordCells cells;
        cells.Assign(QString::fromUtf16(c.initial));
        for (const Edit& edit : c.edits) {
            if (edit.kind == Edit::kInsert)
                cells.Insert(edit.position, QString::fromUtf16(edit.characters));
            else
                cells.Remove(edit.position, edit.count);
        }
        const QString expected = QString::fromUtf16(c.expected);
        EXPECT_EQ(cells.PlainText(), expected) << c.what;
        EXPECT_EQ(cells.Size(), expected.size()) << c.what;
    }
}

TEST(MaskedPasswordCellsTest, CellsAreMaskedByPositionWithAKeyOf32Bytes) {
    const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    ASSERT_EQ(plain.size(), 40);
    MaskedPasswordCells cells;
    cells.Assign(plain);
    EXPECT_EQ(cells.PlainText(), plain);

    const std::vector<quint16> stored = MaskedPasswordCellsInspector::Stored(cells);
    int unchanged = 0;
    for (int i = 0; i < 40; ++i)
        unchanged += stored[std::size_t(i)] == plain[i].unicode() ? 1 : 0;
    // A random mask of zero is possible, forty of them are not.
    EXPECT_LT(unchanged, 40);

    const std::vector<quint16> masks = MaskedPasswordCellsInspector::Masks(cells, plain);
    for (int i = 32; i < 40; ++i)
        EXPECT_EQ(masks[std::size_t(i)], masks[std::size_t(i - 32)]) << "position " << i;

    // After a removal at the front every character moves one mask down.
    cells.Remove(0, 1);
    const std::vector<quint16> shifted = MaskedPasswordCellsInspector::Masks(cells, plain.mid(1));
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(shifted[std::size_t(i)], masks[std::size_t(i)]) << "position " << i;
    EXPECT_EQ(cells.PlainText(), plain.mid(1));
}

TEST(MaskedPasswordCellsTest, TwoInstancesHaveTheirOwnKeys) {
    const QString plain(32, QLatin1Char('a'));
    MaskedPasswordCells first;
    MaskedPasswordCells second;
    first.Assign(plain);
    second.Assign(plain);
    EXPECT_NE(MaskedPasswordCellsInspector::Masks(first, plain),
              MaskedPasswordCellsInspector::Masks(second, plain));
    EXPECT_EQ(first.PlainText(), second.PlainText());
}

TEST(MaskedPasswordCellsTest, EveryCellAndTheKeyAreZeroedBeforeTheyAreFreed) {
    RecordingStorage storage;
    {
        MaskedPasswordCells cells(storage);
        cells.Assign(QStringLiteral("secret"));
        cells.Remove(1, 2);
        EXPECT_EQ(storage.releases, 2);
        cells.Assign(QStringLiteral("other"));
        EXPECT_EQ(storage.releases, 2 + 4);
        cells.Insert(5, QStringLiteral("!"));
        cells.Clear();
        EXPECT_EQ(cells.Size(), 0);
        EXPECT_EQ(cells.PlainText(), QString());
        cells.Assign(QStringLiteral("left over"));
        EXPECT_EQ(storage.keysReleased, 0);
    }
    EXPECT_EQ(storage.keysReleased, 1);
    EXPECT_EQ(storage.releases, storage.allocations);
    EXPECT_EQ(storage.releasedUnwiped, 0);
}

}  // namespace
