#pragma once
// The entry points of the add-in library, looked up by name after the
// library is loaded from the program's folder.

#include "addins/ferrit/ITFOWViewObject.h"

// The class of the transfer-progress control.
inline constexpr const char* kTfowCtrlClassId = "{D06EADC8-C87A-4773-8ED6-2F2579393A8C}";

extern "C" {
// A new control of class `classId`, owned by the caller (delete it through
// its virtual destructor while the library stays loaded); null for any
// other class.
using DllGetClassObjectFunction = ITFOWViewObject* (*)(const char* classId);
// True while no control of the library is alive.
using DllCanUnloadNowFunction = bool (*)();
}
