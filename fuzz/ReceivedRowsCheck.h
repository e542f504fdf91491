#pragma once
// What the fuzz targets of the received-item windows check of the rows
// their file lists take from a data file of `size` bytes: every stored copy
// lies after the header and inside the file, every name is plain (no
// folder part, no control character, never "." or ".."), and so is every
// name the window's list shows once the rows are in. A failed check aborts.
// Included by one target's source only, as it defines the target's leak
// suppressions.

#include <cstddef>

#include <QList>
#include <QString>

#include "client/messages/CFileListCtrl.h"
#include "client/messages/ReceivedAttachmentRows.h"
#include "client/transfer/archive/CMDFile.h"
#include "fuzz/FuzzSupport.h"

// The application lives to the end, so fontconfig's caches behind Qt's font
// database are still held at exit; they are not leaks of the windows' parts.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace fuzzsupport {

// The rows as the window adds them to its list for the item of `kind` at
// `path`.
inline void CheckRowsInList(const QList<ReceivedAttachmentRow>& rows, std::size_t size, int kind,
                            const QString& path) {
    CFileListCtrl list;
    list.InitColumns();
    list.SetSource(kind, path);
    for (const ReceivedAttachmentRow& row : rows) {
        Check(row.offset >= CMDFile::kHeaderLength);
        Check(row.storedSize <= static_cast<quint64>(size) &&
              row.offset <= static_cast<qint64>(size - row.storedSize));
        Check(IsPlainName(row.name));
        list.AddFile(row.name, row.converted, row.size, row.storedSize, row.offset);
    }
    for (int index = 0; index < list.topLevelItemCount(); ++index)
        Check(IsPlainName(list.topLevelItem(index)->text(CFileListCtrl::kName)));
}

}  // namespace fuzzsupport
