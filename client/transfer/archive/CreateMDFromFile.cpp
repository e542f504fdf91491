#include "client/transfer/archive/CreateMDFromFile.h"

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CGroupMessageMD.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CMessageMD.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "client/transfer/archive/CSendSmsMD.h"
#include "client/transfer/archive/CWhisperMD.h"
#include "core/CDBEmulator.h"

// The path's kind is read once; SMS items open only where SMS is in use.
IMD* CreateMDFromFile(const QString& path, QTextEdit* control) {
    const int kind = CMDFile::KindOfPath(path);
    if (IMD* note = CMessageMD::CreateOfKind(kind, path, control))
        return note;
    if (IMD* files = CFileMD::CreateOfKind(kind, path))
        return files;
    if (IMD* chat = CWhisperMD::CreateOfKind(kind, path, control))
        return chat;
    if (IMD* alert = CNotifyEdMD::CreateOfKind(kind, path))
        return alert;
    if (IMD* groupMessage = CGroupMessageMD::CreateOfKind(kind, path))
        return groupMessage;
    if (kind == CMDFile::kSendSMS &&
        CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_SMS")) ==
            QLatin1String("Y"))
        return CSendSmsMD::CreateOfKind(kind, path);
    return nullptr;
}
