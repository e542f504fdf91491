#include "addins/ferrit/FerritRegistration.h"

#include <QStringList>

#include "addins/ferrit/FerritExports.h"
#include "platform/RegistryStore.h"

using platform::kRegistryDefaultValueName;
using platform::RegistryRoot;
using platform::RegistryStore;

namespace {

// Set client site first, activate when visible, inside-out, cannot link
// inside, recompose on resize.
constexpr int kTfowCtrlMiscStatus = 0x20191;
constexpr int kToolboxBitmapResource = 103;

const QString kDescription = QStringLiteral("TFOWCtrl Class");

QString underClassesRoot(const QString& keyPath) {
    return QLatin1String(kClassesRootKey) + u'\\' + keyPath;
}

}  // namespace

std::vector<FerritRegistryEntry> TfowCtrlRegistryEntries(const QString& libraryPath) {
    const QString appId = QLatin1String(kFerritAppId);
    const QString classId = QLatin1String(kTfowCtrlClassId);
    const QString progId = QLatin1String(kTfowCtrlProgId);
    const QString independentProgId = QLatin1String(kTfowCtrlIndependentProgId);
    const QString classKey = QStringLiteral("CLSID\\") + classId;
    const QString& unnamed = kRegistryDefaultValueName;
    return {
        {QStringLiteral("AppID\\") + appId, unnamed, QStringLiteral("Ferrit")},
        {QStringLiteral("AppID\\Ferrit.DLL"), QStringLiteral("AppID"), appId},
        {progId, unnamed, kDescription},
        {progId + QStringLiteral("\\CLSID"), unnamed, classId},
        {independentProgId, unnamed, kDescription},
        {independentProgId + QStringLiteral("\\CLSID"), unnamed, classId},
        {independentProgId + QStringLiteral("\\CurVer"), unnamed, progId},
        {classKey, unnamed, kDescription},
        {classKey, QStringLiteral("AppID"), appId},
        {classKey + QStringLiteral("\\ProgID"), unnamed, progId},
        {classKey + QStringLiteral("\\VersionIndependentProgID"), unnamed, independentProgId},
        {classKey + QStringLiteral("\\Programmable"), std::nullopt, {}},
        {classKey + QStringLiteral("\\InprocServer32"), unnamed, libraryPath},
        {classKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
         QStringLiteral("Apartment")},
        {classKey + QStringLiteral("\\Control"), std::nullopt, {}},
        {classKey + QStringLiteral("\\ToolboxBitmap32"), unnamed,
         libraryPath + QStringLiteral(", ") + QString::number(kToolboxBitmapResource)},
        {classKey + QStringLiteral("\\MiscStatus"), unnamed, QStringLiteral("0")},
        {classKey + QStringLiteral("\\MiscStatus\\1"), unnamed,
         QString::number(kTfowCtrlMiscStatus)},
        {classKey + QStringLiteral("\\TypeLib"), unnamed, QLatin1String(kFerritTypeLibId)},
        {classKey + QStringLiteral("\\Version"), unnamed, QStringLiteral("1.0")},
    };
}

bool RegisterTfowCtrl(const RegistryStore& store, const QString& libraryPath) {
    for (const FerritRegistryEntry& entry : TfowCtrlRegistryEntries(libraryPath)) {
        const QString key = underClassesRoot(entry.keyPath);
        const bool written =
            entry.name ? store.setValue(RegistryRoot::LocalMachine, key, *entry.name, entry.value)
                       : store.createKey(RegistryRoot::LocalMachine, key);
        if (!written)
            return false;
    }
    return true;
}

bool UnregisterTfowCtrl(const RegistryStore& store) {
    const std::vector<FerritRegistryEntry> entries = TfowCtrlRegistryEntries(QString());
    bool removed = true;
    for (const FerritRegistryEntry& entry : entries) {
        if (entry.name)
            removed = store.removeValue(RegistryRoot::LocalMachine, underClassesRoot(entry.keyPath),
                                        *entry.name) &&
                      removed;
    }
    // Keys below come after their parents, so going backwards empties a
    // parent's subkeys before the parent is looked at.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const QString key = underClassesRoot(it->keyPath);
        if (store.valueNames(RegistryRoot::LocalMachine, key).isEmpty() &&
            store.subKeyNames(RegistryRoot::LocalMachine, key).isEmpty())
            removed = store.removeKey(RegistryRoot::LocalMachine, key) && removed;
    }
    return removed;
}
