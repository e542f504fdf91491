// The id lists that peers send in "WhisperJoin" and "WhisperInvite": any
// text reads without failing, no id is empty or holds a blank, TAB or FF,
// the ids keep every other character in order, and writing them back
// joined by blanks reads as the same ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "client/chat/WhisperIdList.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList ids = ReadWhisperIdList(text);
    QString kept;
    for (const QString& id : ids) {
        check(!id.isEmpty());
        check(!id.contains(u' ') && !id.contains(u'\t') && !id.contains(u'\f'));
        kept += id;
    }
    QString expected = text;
    expected.remove(u' ').remove(u'\t').remove(u'\f');
    check(kept == expected);
    check(ReadWhisperIdList(ids.join(u' ') + u' ') == ids);
    return 0;
}
