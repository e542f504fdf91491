// Loads arbitrary bytes as a received note's data file into what the
// received-note window shows: the note object with its body in the window's
// read-only rich edit, and the attachment rows in the window's list. Every
// row's stored copy lies inside the file, and every name the list shows is
// a plain name (no folder part, no control character, never "." or "..").
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool IsPlain(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\'))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

}  // namespace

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
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
              static_cast<qint64>(size));
    }
    CReadOnlyRichEditCtrl body;
    CReceiveMessageMD note(path, &body);
    if (!note.IsLoaded())
        return 0;
    check(note.GetFileLength() == static_cast<qint64>(size));
    int dropped = -1;
    const QList<ReceivedAttachmentRow> rows = received_files::NoteRows(note, &dropped);
    QList<MDFieldEntry> entries;
    note.GetAttachments(entries);
    check(dropped >= 0 && rows.size() + dropped == entries.size());
    CFileListCtrl list;
    list.InitColumns();
    list.SetSource(CMDFile::kReceiveMessage, path);
    for (const ReceivedAttachmentRow& row : rows) {
        check(row.offset >= CMDFile::kHeaderLength);
        check(row.storedSize <= static_cast<quint64>(size) &&
              row.offset <= static_cast<qint64>(size - row.storedSize));
        check(IsPlain(row.name));
        list.AddFile(row.name, row.converted, row.size, row.storedSize, row.offset);
    }
    for (int index = 0; index < list.topLevelItemCount(); ++index)
        check(IsPlain(list.topLevelItem(index)->text(CFileListCtrl::kName)));
    return 0;
}
