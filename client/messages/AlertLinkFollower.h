#pragma once
// Follows the link of an alert (AlertLink.h): a browser form goes to the
// installed AlertLinkHost; a local-port form is handed over
// (AlertPortHandOver.h) once the user agrees to it, since the server names
// the port and the bytes: the question names the port, and the ports listed
// in "MessengerAppInfo" "NOTIFY_ED_TRUSTED_PORTS" (decimal, separated by
// commas) pass without it.
//
// User-interface thread only; a hand-over blocks it (AlertPortHandOver.h).

#include <QString>

#include "client/messages/AlertLink.h"

class QWidget;

struct AlertLinkOutcome {
    bool followed = false;  // something was opened or handed over
    bool asked = false;     // the user was asked about the port
};

AlertLinkOutcome FollowAlertLink(const AlertLink& link, QWidget* owner);

// Whether the setting lists the port.
bool IsTrustedAlertPort(int port);
