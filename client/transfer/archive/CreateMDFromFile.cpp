#include "client/transfer/archive/CreateMDFromFile.h"

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CGroupMessageMD.h"
#include "client/transfer/archive/CMessageMD.h"

// The kinds are tried in a fixed order and the first that owns the
// extension wins.
IMD* CreateMDFromFile(const QString& path, QTextEdit* control) {
    if (IMD* note = CMessageMD::CreateFromFile(path, control))
        return note;
    if (IMD* files = CFileMD::CreateFromFile(path))
        return files;
    if (IMD* groupMessage = CGroupMessageMD::CreateFromFile(path))
        return groupMessage;
    return nullptr;
}
