#pragma once
// Opening the address of a clicked link in a skin control. Addresses come
// from skin files, servers and peers, and the desktop opener behind the
// layer would also start programs and open local files: only web and mail
// addresses are handed on.
//
// User-interface thread (the layer's current opener lives there).

#include <QString>

namespace skin {

// Hands an http, https or mailto address (blanks around it ignored) to the
// current URL opener; false, and nothing handed on, for any other address.
bool OpenLinkAddress(const QString& address);

}  // namespace skin
