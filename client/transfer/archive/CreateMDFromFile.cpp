#include "client/transfer/archive/CreateMDFromFile.h"

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CGroupMessageMD.h"
#include "client/transfer/archive/CMessageMD.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "client/transfer/archive/CSendSmsMD.h"
#include "client/transfer/archive/CWhisperMD.h"
#include "core/CDBEmulator.h"

// The kinds are tried in a fixed order and the first that owns the
// extension wins.
IMD* CreateMDFromFile(const QString& path, QTextEdit* control) {
    if (IMD* note = CMessageMD::CreateFromFile(path, control))
        return note;
    if (IMD* files = CFileMD::CreateFromFile(path))
        return files;
    if (IMD* chat = CWhisperMD::CreateFromFile(path, control))
        return chat;
    if (IMD* alert = CNotifyEdMD::CreateFromFile(path))
        return alert;
    if (IMD* groupMessage = CGroupMessageMD::CreateFromFile(path))
        return groupMessage;
    if (CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_SMS")) ==
        QLatin1String("Y"))
        return CSendSmsMD::CreateFromFile(path);
    return nullptr;
}
