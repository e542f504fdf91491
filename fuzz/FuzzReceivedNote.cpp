// Loads arbitrary bytes as a received note's data file into what the
// received-note window shows: the note object with its body in the window's
// read-only rich edit, and the attachment rows in the window's list. Every
// row's stored copy lies inside the file, and every name the list shows is
// a plain name (no folder part, no control character, never "." or "..").
#include <cstddef>
#include <cstdint>

#include "client/messages/ReceivedAttachmentRows.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "controls/CReadOnlyRichEditCtrl.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReceivedRowsCheck.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::OffscreenApplication();
    const QString path = fuzzsupport::WriteInput(data, size, "note.rmb");
    CReadOnlyRichEditCtrl body;
    CReceiveMessageMD note(path, &body);
    if (!note.IsLoaded())
        return 0;
    Check(note.GetFileLength() == static_cast<qint64>(size));
    int dropped = -1;
    const QList<ReceivedAttachmentRow> rows = received_files::NoteRows(note, &dropped);
    QList<MDFieldEntry> entries;
    note.GetAttachments(entries);
    Check(dropped >= 0 && rows.size() + dropped == entries.size());
    fuzzsupport::CheckRowsInList(rows, size, CMDFile::kReceiveMessage, path);
    return 0;
}
