// Feeds arbitrary bytes to the parser of a sent item's read log, from
// memory. Every pair it gives must be a reader id without a colon or a line
// end and a time of the form yyyy-mm-dd hh:mm:ss; no line gives more than
// one pair; and the log is read line by line, so two halves cut after a
// line end give the pairs of the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "client/transfer/archive/CMDFile.h"

namespace {

using Readers = QList<QPair<QString, QString>>;

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkPair(const QPair<QString, QString>& pair) {
    check(!pair.first.contains(u':') && !pair.first.contains(u'\n'));
    const QString& time = pair.second;
    check(time.size() == 19);
    check(time[4] == u'-' && time[7] == u'-' && time[10] == u' ' && time[13] == u':' &&
          time[16] == u':');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Readers whole;
    CMDFile::ParseMDReadLog(input, whole);
    check(whole.size() <= input.count('\n') + 1);
    for (const auto& pair : whole)
        checkPair(pair);

    const qsizetype cut = input.indexOf('\n');
    if (cut < 0)
        return 0;
    Readers halves;
    CMDFile::ParseMDReadLog(input.left(cut + 1), halves);
    CMDFile::ParseMDReadLog(input.mid(cut + 1), halves);
    check(halves == whole);
    return 0;
}
