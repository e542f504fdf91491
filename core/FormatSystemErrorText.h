#pragma once
// The system's own text for an error code (an errno value), in the language
// of the user's locale, for error boxes.
// Thread-safe.

#include <QString>

// "FormatMessage Netive Error" when the system has no text for the code.
QString FormatSystemErrorText(int errorCode);
