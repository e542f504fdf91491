// Loads arbitrary bytes as a received file item's data file into what the
// received-file window shows: the item object, its text in the window's
// read-only rich edit, and the file rows in the window's list. Every row's
// stored copy lies inside the file, right after the record for the first,
// and every name the list shows is a plain name (no folder part, no control
// character, never "." or "..").
#include <cstddef>
#include <cstdint>

#include "client/messages/ReceivedAttachmentRows.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveFileMD.h"
#include "controls/CReadOnlyRichEditCtrl.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReceivedRowsCheck.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::OffscreenApplication();
    const QString path = fuzzsupport::WriteInput(data, size, "files.rfb");
    CReceiveFileMD item(path);
    if (!item.IsLoaded())
        return 0;
    Check(item.GetFileLength() == static_cast<qint64>(size));
    CReadOnlyRichEditCtrl body;
    body.setPlainText(item.GetBody());
    int dropped = -1;
    const QList<ReceivedAttachmentRow> rows = received_files::FileItemRows(item, &dropped);
    QList<MDFieldEntry> entries;
    item.GetAttachments(entries);
    Check(dropped >= 0 && rows.size() + dropped == entries.size());
    if (!rows.isEmpty())
        Check(rows.first().offset == CMDFile::kHeaderLength + item.GetTextLength());
    for (qsizetype index = 0; index < rows.size(); ++index)
        Check(rows[index].offset == item.GetAttachmentOffset(index));
    fuzzsupport::CheckRowsInList(rows, size, CMDFile::kReceiveFile, path);
    return 0;
}
