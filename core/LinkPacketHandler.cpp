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

platform::WindowHandle LinkPacketHandler::findWindowByTitle(const QString& title) {
    if (!bus_)
        return {};
    const auto found = bus_->findWindow({std::nullopt, title, platform::CaptionMatch::Exact});
    return found ? found->handle : platform::WindowHandle();
}

QString LinkPacketHandler::sentItemsFolder(const QString& kindFolder) {
    return CQuarrowMessengerApp::Instance().GetMDFolder(kindFolder, CMyInfo_::GetUserId());
}
