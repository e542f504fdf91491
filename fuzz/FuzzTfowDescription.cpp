// The transfer-progress control's file list, as the chat hands it over from
// an offer a peer sent.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "addins/ferrit/TfowDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString description =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const TfowDescriptionEntry& entry : ParseTfowDescription(description)) {
        // Fields end at every colon, so no name may hold one.
        if (entry.fileName.contains(u':'))
            __builtin_trap();
    }
    return 0;
}
