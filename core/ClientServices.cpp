#include "core/ClientServices.h"

#include <atomic>

namespace {

template <typename Services>
struct Slot {
    Services fallback;
    std::atomic<Services*> installed{nullptr};

    Services& get() {
        Services* services = installed.load();
        return services ? *services : fallback;
    }
};

Slot<MainWindowServices>& mainWindowSlot() {
    static Slot<MainWindowServices> slot;
    return slot;
}
Slot<ContactListServices>& contactListSlot() {
    static Slot<ContactListServices> slot;
    return slot;
}
Slot<TransferServices>& transferSlot() {
    static Slot<TransferServices> slot;
    return slot;
}
Slot<DaemonServices>& daemonSlot() {
    static Slot<DaemonServices> slot;
    return slot;
}

}  // namespace

MainWindowServices& ClientServices::mainWindow() {
    return mainWindowSlot().get();
}
ContactListServices& ClientServices::contactLists() {
    return contactListSlot().get();
}
TransferServices& ClientServices::transfers() {
    return transferSlot().get();
}
DaemonServices& ClientServices::daemon() {
    return daemonSlot().get();
}

void ClientServices::install(MainWindowServices* services) {
    mainWindowSlot().installed = services;
}
void ClientServices::install(ContactListServices* services) {
    contactListSlot().installed = services;
}
void ClientServices::install(TransferServices* services) {
    transferSlot().installed = services;
}
void ClientServices::install(DaemonServices* services) {
    daemonSlot().installed = services;
}
