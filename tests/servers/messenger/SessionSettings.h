#pragma once
// The scriptable behaviour of one session of the messenger server double.
// A plain value.

#include "tests/servers/messenger/WriteSplit.h"

namespace messengerserver {

struct SessionSettings {
    WriteSplit split;
    // A silent session records what it receives and neither answers nor
    // relays; what it receives meanwhile is not acted on later either.
    bool silent = false;
    // Whether the login answer must begin with the HTTP request line that
    // clients put in front of it on ports 80 and 8080.
    bool httpPrefixExpected = false;
    // Whether "USEARCH" is answered with its rows but without the closing
    // "OrganizationSearchEnd", which waits for the test to send it.
    bool searchEndWithheld = false;
    // Whether "MyFolderRequest" is answered with its rows but never with the
    // closing "MyFolderEnd", as a server that hangs in the middle of the
    // download.
    bool myFolderEndWithheld = false;
};

}  // namespace messengerserver
