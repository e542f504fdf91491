#include "client/transfer/archive/CreateMDFromFile.h"

#include "client/transfer/archive/CMessageMD.h"

// The kinds are tried in a fixed order and the first that owns the
// extension wins.
IMD* CreateMDFromFile(const QString& path, QTextEdit* control) {
    if (IMD* note = CMessageMD::CreateFromFile(path, control))
        return note;
    return nullptr;
}
