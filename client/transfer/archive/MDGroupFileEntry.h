#pragma once
// One attachment of a received group message: the file name, the size the
// message gives, and the key the file is fetched by from the server (once
// fetched, the local file's path). A plain value.

#include <QString>
#include <QtGlobal>

struct MDGroupFileEntry {
    QString strName;
    // Never set by a file; kept for the attachment list's own use.
    bool bFlag = false;
    quint64 nSize = 0;
    quint64 nSize2 = 0;
    QString strKey;

    bool operator==(const MDGroupFileEntry&) const = default;
};
