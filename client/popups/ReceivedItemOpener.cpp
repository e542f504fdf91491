#include "client/popups/ReceivedItemOpener.h"

namespace {

ReceivedItemOpener* g_opener = nullptr;

}  // namespace

ReceivedItemOpener* ReceivedItemOpener::Installed() {
    return g_opener;
}

void ReceivedItemOpener::Install(ReceivedItemOpener* opener) {
    g_opener = opener;
}
