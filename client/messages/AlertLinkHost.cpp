#include "client/messages/AlertLinkHost.h"

namespace {

AlertLinkHost* g_host = nullptr;

}  // namespace

AlertLinkHost* AlertLinkHost::Installed() {
    return g_host;
}

void AlertLinkHost::Install(AlertLinkHost* host) {
    g_host = host;
}
