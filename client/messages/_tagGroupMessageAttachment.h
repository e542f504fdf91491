#pragma once
// One attachment of a group message as the composer hands it to the upload:
// the rows of its attached-file list, in row order. A plain value.

#include <QString>

struct _tagGroupMessageAttachment {
    // The file's own name (the list's name column).
    QString fileName;
    // The full path the file is read from.
    QString path;
    // Its size in bytes, as decimal text.
    QString size;

    bool operator==(const _tagGroupMessageAttachment&) const = default;
};
