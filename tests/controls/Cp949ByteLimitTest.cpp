// The limit counts code page 949 bytes (a Hangul syllable is two, a letter
// one), not characters: what stays within it goes in, anything that would
// pass it is refused whole, through the line edit's own insert (a paste).

#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include "controls/Cp949ByteLimit.h"

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

struct InsertCase {
    const char* start;
    const char* inserted;
    const char* expected;
};

TEST(Cp949ByteLimitTest, InsertsWithinSixBytesAndRefusesAnythingPastThem) {
    const InsertCase cases[] = {
        {"", "abcdef", "abcdef"}, {"", "abcdefg", ""},      {"", "가나다", "가나다"},
        {"", "가나다라", ""},     {"a가나", "b", "a가나b"}, {"a가나b", "c", "a가나b"},
        {"abcde", "가", "abcde"}, {"abcd", "가", "abcd가"},
    };
    for (const InsertCase& item : cases) {
        QLineEdit edit;
        edit.setValidator(new Cp949ByteLimit(6, &edit));
        edit.insert(u(item.start));
        edit.insert(u(item.inserted));
        EXPECT_EQ(edit.text(), u(item.expected)) << item.start << " + " << item.inserted;
    }
}

}  // namespace
