#pragma once
// Moves the kind folders of the message-data archive from one root folder to
// another: every kind folder that exists under the old root is copied, with
// everything below it, into the new root, and the old folders are deleted
// only once the whole copy has succeeded. A copy that is cancelled or fails
// takes back what it put in the new root (files and the folders it made) and
// leaves the old folders untouched, so no item is ever lost or doubled.
//
// Files are written under hidden names beside their targets and renamed into
// place only after every file was copied; the copy reports its bytes after
// every block, so a progress window can stay responsive and offer cancel.
//
// Any one thread; nothing is shared.

#include <functional>

#include <QString>
#include <QStringList>
#include <QtGlobal>

class MessageArchiveMove {
public:
    enum class Outcome { Copied, Cancelled, Failed };

    // Told the bytes copied so far and the bytes of the whole copy; false
    // cancels the copy.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // The archive's kind folders, in the order they are moved.
    static const QStringList& KindFolders();

    // oldRoot and newRoot name folders and end with "/".
    MessageArchiveMove(QString oldRoot, QString newRoot);

    // The kind folders that exist under the old root, as full paths.
    const QStringList& Sources() const { return m_sources; }
    // Whether a source and its place in the new root are the same folder or
    // one lies inside the other (links resolved): such a copy would copy a
    // folder into itself or delete what it copied.
    bool SourcesOverlapTarget() const;

    Outcome Copy(const Progress& progress) const;
    // Deletes the sources; what cannot be deleted stays.
    void RemoveSources() const;

private:
    QString m_oldRoot;
    QString m_newRoot;
    QStringList m_sources;
};
