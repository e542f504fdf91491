#include "core/LinkPacketHandler.h"

#include "core/CClientSocketIOAgent.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/ProgramBus.h"

LinkPacketHandler::LinkPacketHandler(CClientSocketIOAgent& agent, platform::ProgramBus* bus)
    : agent_(agent), bus_(bus), dispatcher_(*this) {}

bool LinkPacketHandler::Process_FromRSB(const _tagServerPacket& packet) {
    return dispatcher_.Process_FromRSB(packet);
}

DispatchEnvironment::Targets LinkPacketHandler::targets() {
    return agent_.Windows();
}

void LinkPacketHandler::onOrganizationEnd() {
    agent_.OnOrganizationEnd();
}

void LinkPacketHandler::onFavorateEnd() {
    agent_.OnFavorateEnd();
}

void LinkPacketHandler::completeLogin() {
    agent_.CompleteLogin();
}

namespace {

platform::WindowQuery byTitle(const QString& title) {
    return {std::nullopt, title, platform::CaptionMatch::Exact};
}

platform::WindowHandle handleOf(const std::optional<platform::BusAddress>& found) {
    return found ? found->handle : platform::WindowHandle();
}

}  // namespace

platform::WindowHandle LinkPacketHandler::findOwnWindowByTitle(const QString& title) {
    return bus_ ? handleOf(bus_->findOwnWindow(byTitle(title))) : platform::WindowHandle();
}

platform::WindowHandle LinkPacketHandler::findWindowByTitle(const QString& title) {
    if (const platform::WindowHandle own = findOwnWindowByTitle(title))
        return own;
    return bus_ ? handleOf(bus_->findWindow(byTitle(title))) : platform::WindowHandle();
}

QString LinkPacketHandler::sentItemsFolder(const QString& kindFolder) {
    return CQuarrowMessengerApp::Instance().GetMDFolder(kindFolder, CMyInfo_::GetUserId());
}
