#include "client/messages/ReceivedNoteHost.h"

namespace {

ReceivedNoteHost* g_host = nullptr;

}  // namespace

ReceivedNoteHost* ReceivedNoteHost::Installed() {
    return g_host;
}

void ReceivedNoteHost::Install(ReceivedNoteHost* host) {
    g_host = host;
}
