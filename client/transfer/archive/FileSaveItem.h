#pragma once
// One request to copy a stretch of an archive file into a file of the user's
// choice. A plain value; thread-safe to copy.

#include <QString>
#include <QtGlobal>

struct FileSaveItem {
    // When set, the user is told that decryption follows once the copy is done.
    bool m_bDecryptNotice = false;
    QString m_strSource;
    qint64 m_nOffset = 0;
    qint64 m_nLength = 0;
    QString m_strTarget;

    // The source names an existing file, the target is given, the stretch is
    // not empty, and the target is not the source: neither the same path
    // without regard to case, nor the same file reached by another path (a
    // hard link, a symbolic link, "./name").
    bool isValid() const;
};
