#pragma once
// The entry points of the add-in library, looked up by name after the
// library is loaded from the program's folder.

#include <cstdint>

#include "addins/ferrit/ITFOWViewObject.h"

// The class of the transfer-progress control.
inline constexpr const char* kTfowCtrlClassId = "{D06EADC8-C87A-4773-8ED6-2F2579393A8C}";

// The status the registration entry points return, as their callers on the
// other systems read it: 0 for success, the class-registration failure code
// otherwise.
inline constexpr std::int32_t kFerritStatusOk = 0;
inline constexpr std::int32_t kFerritStatusClassRegistrationFailed =
    static_cast<std::int32_t>(0x80040201u);

extern "C" {
// A new control of class `classId`, owned by the caller (delete it through
// its virtual destructor while the library stays loaded); null for any
// other class.
using DllGetClassObjectFunction = ITFOWViewObject* (*)(const char* classId);
// True while no control of the library is alive.
using DllCanUnloadNowFunction = bool (*)();
// Records, under the classes root of the user's registry store, that this
// library (by its own file path) serves the control's class; and removes
// that record again.
using DllRegisterServerFunction = std::int32_t (*)();
using DllUnregisterServerFunction = std::int32_t (*)();
}
