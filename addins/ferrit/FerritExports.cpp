// The library's entry points: controls by class, and whether any is alive.
#include "addins/ferrit/FerritExports.h"

#include <cstring>

#include "addins/ferrit/CTFOWCtrl.h"

extern "C" {

__attribute__((visibility("default"))) ITFOWViewObject* DllGetClassObject(const char* classId) {
    if (classId == nullptr || std::strcmp(classId, kTfowCtrlClassId) != 0)
        return nullptr;
    return new CTFOWCtrl;
}

__attribute__((visibility("default"))) bool DllCanUnloadNow() {
    return CTFOWCtrl::LiveCount() == 0;
}
}
