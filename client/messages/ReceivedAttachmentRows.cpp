#include "client/messages/ReceivedAttachmentRows.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveFileMD.h"
#include "client/transfer/archive/CReceiveMessageMD.h"

namespace {

// Types whose files the desktop hands to an interpreter or a loader.
const char* const kRunnableTypes[] = {
    "application/x-executable",     "application/x-pie-executable",
    "application/x-sharedlib",      "application/x-shellscript",
    "application/x-desktop",        "application/x-ms-dos-executable",
    "application/x-msdownload",     "application/x-msi",
    "application/x-ms-shortcut",    "application/x-bat",
    "application/x-perl",           "application/x-ruby",
    "application/x-php",            "text/x-python",
    "text/x-python3",               "application/x-java-archive",
    "application/x-java",           "application/vnd.appimage",
    "application/x-appimage",       "application/x-deb",
    "application/x-rpm",            "application/x-flatpak",
    "application/vnd.flatpak.ref",  "application/javascript",
    "text/javascript",              "application/x-csh",
    "text/x-tcl",                   "application/x-trash-executable",
};

bool IsRunnable(const QMimeType& type) {
    for (const char* runnable : kRunnableTypes) {
        if (type.inherits(QString::fromLatin1(runnable)))
            return true;
    }
    return false;
}

}  // namespace

namespace received_files {

QString PlainFileName(const QString& name) {
    const qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    QString plain = name.mid(cut + 1);
    for (QChar& c : plain) {
        if (c.category() == QChar::Other_Control)
            c = u'_';
    }
    if (plain.isEmpty() || plain == u"." || plain == u"..")
        plain.prepend(u'_');
    return plain;
}

QList<ReceivedAttachmentRow> RowsInFile(qint64 firstOffset, const QList<MDFieldEntry>& entries,
                                        qint64 fileLength, int* dropped) {
    QList<ReceivedAttachmentRow> rows;
    qint64 offset = firstOffset;
    for (const MDFieldEntry& entry : entries) {
        const bool fits = offset >= 0 && offset <= fileLength &&
                          entry.nSize2 <= static_cast<quint64>(fileLength - offset);
        if (!fits)
            break;
        rows.append({PlainFileName(entry.strName), entry.bSize2Given, entry.nSize, entry.nSize2,
                     offset});
        offset += static_cast<qint64>(entry.nSize2);
    }
    if (dropped != nullptr)
        *dropped = static_cast<int>(entries.size() - rows.size());
    return rows;
}

namespace {

// Copies after the header, the record text and `blockAfterText` bytes;
// lengths the file cannot hold place them past its end.
QList<ReceivedAttachmentRow> RowsAfterRecord(const IMD& item, qint64 blockAfterText,
                                             const QList<MDFieldEntry>& entries, int* dropped) {
    const qint64 length = item.GetFileLength();
    const qint64 text = item.GetTextLength();
    const bool held = text >= 0 && blockAfterText >= 0 && text <= length && blockAfterText <= length;
    const qint64 first = held ? CMDFile::kHeaderLength + text + blockAfterText : length + 1;
    return RowsInFile(first, entries, length, dropped);
}

}  // namespace

QList<ReceivedAttachmentRow> NoteRows(const CReceiveMessageMD& note, int* dropped) {
    QList<MDFieldEntry> entries;
    note.GetAttachments(entries);
    return RowsAfterRecord(note, note.GetRtfSize(), entries, dropped);
}

QList<ReceivedAttachmentRow> FileItemRows(const CReceiveFileMD& item, int* dropped) {
    QList<MDFieldEntry> entries;
    item.GetAttachments(entries);
    return RowsAfterRecord(item, 0, entries, dropped);
}

QString DestinationInFolder(const QString& folder, const QString& name) {
    const QString plain = PlainFileName(name);
    const QString path = QDir(folder).filePath(plain);
    const QString inside = QDir::cleanPath(QFileInfo(path).absolutePath());
    if (inside != QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
        return QString();
    return path;
}

QString FreeDestination(const QString& folder, const QString& name, const QSet<QString>& taken,
                        bool avoidExisting) {
    const auto inUse = [&](const QString& path) {
        return taken.contains(path) || (avoidExisting && (QFileInfo::exists(path) ||
                                                          QFileInfo(path).isSymLink()));
    };
    QString path = DestinationInFolder(folder, name);
    if (path.isEmpty())
        return path;
    const QString plain = PlainFileName(name);
    for (int n = 1; inUse(path) && n < std::numeric_limits<int>::max(); ++n)
        path = DestinationInFolder(folder, QStringLiteral("(%1)%2").arg(n).arg(plain));
    return path;
}

std::optional<QString> RunnableTypeOf(const QString& path) {
    const QMimeDatabase types;
    const QMimeType byContent = types.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (IsRunnable(byContent))
        return byContent.comment();
    const QMimeType byName = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (IsRunnable(byName))
        return byName.comment();
    return std::nullopt;
}

bool ClearExecutableBits(const QString& path) {
    QFile file(path);
    const QFileDevice::Permissions executable =
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = file.permissions();
    if ((now & executable) == QFileDevice::Permissions())
        return true;
    return file.setPermissions(now & ~executable);
}

}  // namespace received_files
