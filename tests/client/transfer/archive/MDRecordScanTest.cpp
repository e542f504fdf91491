#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "client/transfer/archive/MDRecordScan.h"
#include "platform/Cp949Codec.h"

namespace {

QByteArray cp(const char* text) {
    return platform::Cp949Codec::encode(QString::fromUtf8(text));
}

TEST(MDRecordScan, DecodeTrimmedDropsOnlySingleByteBlanks) {
    struct Row {
        const char* name;
        QByteArray bytes;
        qsizetype from;
        qsizetype to;  // -1: the end
        const char* expected;
    };
    const Row rows[] = {
        {"Plain", cp("김철수"), 0, -1, "김철수"},
        {"AsciiBlanks", cp(" \t\n\v\f\r김 철수 \r\n"), 0, -1, "김 철수"},
        {"IdeographicSpaceStays", cp("　김철수　"), 0, -1, "　김철수　"},
        {"MixedBlanks", cp(" 　김　 "), 0, -1, "　김　"},
        {"OnlyBlanks", QByteArray(" \t \r"), 0, -1, ""},
        {"Empty", QByteArray(), 0, -1, ""},
        {"Range", QByteArray("x  id  y"), 1, 7, "id"},
    };
    for (const Row& row : rows) {
        const qsizetype to = row.to < 0 ? row.bytes.size() : row.to;
        EXPECT_EQ(MDRecordScan::DecodeTrimmed(row.bytes, row.from, to),
                  QString::fromUtf8(row.expected))
            << row.name;
    }
}

}  // namespace
