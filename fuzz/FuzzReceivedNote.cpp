// Loads arbitrary bytes as a received note's data file into what the
// received-note window shows: the note object with its body in the window's
// read-only rich edit, and the attachment rows in the window's list. Every
// row's stored copy lies inside the file, and every name the list shows is
// a plain name (no folder part, no control character, never "." or "..").
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "client/messages/CFileListCtrl.h"
#include "client/messages/ReceivedAttachmentRows.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "controls/CReadOnlyRichEditCtrl.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::Check;
using fuzzsupport::IsPlainName;

// The application lives to the end, so fontconfig's caches behind Qt's font
// database are still held at exit; they are not leaks of the window's parts.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::OffscreenApplication();
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("note.rmb"));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
              static_cast<qint64>(size));
    }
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
    CFileListCtrl list;
    list.InitColumns();
    list.SetSource(CMDFile::kReceiveMessage, path);
    for (const ReceivedAttachmentRow& row : rows) {
        Check(row.offset >= CMDFile::kHeaderLength);
        Check(row.storedSize <= static_cast<quint64>(size) &&
              row.offset <= static_cast<qint64>(size - row.storedSize));
        Check(IsPlainName(row.name));
        list.AddFile(row.name, row.converted, row.size, row.storedSize, row.offset);
    }
    for (int index = 0; index < list.topLevelItemCount(); ++index)
        Check(IsPlainName(list.topLevelItem(index)->text(CFileListCtrl::kName)));
    return 0;
}
