// Feeds arbitrary bytes to the note's attachment list parser from memory,
// once as a received note's trailer and once as a sent note's, whose file
// names before the first TAB or FF are skipped. An entry without a second
// number keeps its size as the stored size; every size fits a file offset;
// there are never more entries than LF bytes; parsing again gives the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <QByteArray>
#include <QList>

#include "client/transfer/archive/CMessageMD.h"
#include "client/transfer/archive/CSendMessageMD.h"
#include "client/transfer/archive/MDFieldEntry.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkList(const QByteArray& text) {
    QList<MDFieldEntry> entries;
    const bool ok = CMessageMD::ParseAttachmentList(text, entries);
    check(entries.size() <= text.count('\n'));
    for (const MDFieldEntry& entry : entries) {
        check(entry.bSize2Given || entry.nSize2 == entry.nSize);
        check(entry.nSize <= static_cast<quint64>(std::numeric_limits<qint64>::max()));
        check(entry.nSize2 <= static_cast<quint64>(std::numeric_limits<qint64>::max()));
    }
    QList<MDFieldEntry> again;
    check(CMessageMD::ParseAttachmentList(text, again) == ok && again == entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray trailer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkList(trailer);
    const QByteArray sources = CSendMessageMD::SourceListOf(trailer);
    check(trailer.endsWith(sources));
    check(sources.isEmpty() || sources[0] == '\t' || sources[0] == '\f');
    checkList(sources);
    return 0;
}
