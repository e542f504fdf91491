// The library's entry points: controls by class, whether any is alive, and
// the class registration.
#include "addins/ferrit/FerritExports.h"

#include <cstring>
#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>

#include "addins/ferrit/CTFOWCtrl.h"
#include "addins/ferrit/FerritRegistration.h"
#include "platform/RegistryStore.h"

namespace {

// The file this code was loaded from, as the loader knows it; empty when the
// loader cannot tell.
QString OwnLibraryPath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&OwnLibraryPath), &info) == 0 ||
        info.dli_fname == nullptr || *info.dli_fname == '\0')
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) ITFOWViewObject* DllGetClassObject(const char* classId) {
    if (classId == nullptr || std::strcmp(classId, kTfowCtrlClassId) != 0)
        return nullptr;
    return new CTFOWCtrl;
}

__attribute__((visibility("default"))) bool DllCanUnloadNow() {
    return CTFOWCtrl::LiveCount() == 0;
}
__attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
    const QString path = OwnLibraryPath();
    if (path.isEmpty() || !RegisterTfowCtrl(platform::RegistryStore::user(), path))
        return kFerritStatusClassRegistrationFailed;
    return kFerritStatusOk;
}

__attribute__((visibility("default"))) std::int32_t DllUnregisterServer() {
    return UnregisterTfowCtrl(platform::RegistryStore::user())
               ? kFerritStatusOk
               : kFerritStatusClassRegistrationFailed;
}
}
