#pragma once
// Files for the save tests: sources with a known byte pattern, and a look at
// a folder for temporary files left behind.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include "tests/client/transfer/archive/NoteTestFiles.h"

namespace file_save_test {

// Bytes that differ at every offset of a stretch, so a shifted copy shows.
inline QByteArray patternBytes(qint64 size, int seed = 0) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 index = 0; index < size; ++index)
        bytes[index] = char((index * 31 + index / 251 + seed) & 0xFF);
    return bytes;
}

using note_test::readBytes;
using note_test::writeBytes;

// The names in `folder`, sorted.
inline QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

}  // namespace file_save_test
