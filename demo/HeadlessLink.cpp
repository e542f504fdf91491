#include "demo/HeadlessLink.h"

#include <iostream>
#include <string>

#include "core/CClientSocketIOAgent.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/ClientServices.h"

HeadlessLink::HeadlessLink(const QString& serverAddress, int port, const QString& userId,
                           const QString& password)
    : windows_(userId, password), handler_(CClientSocketIOAgent::Instance()) {
    CServerInfo_::SetServerAddress(serverAddress);
    CServerInfo_::SetServerPort(port);
    CMyInfo_::SetUserId(userId);
    ClientServices::install(&windows_);
    CClientSocketIOAgent::Instance().SetIncomingPacketHandler(&handler_);
}

HeadlessLink::~HeadlessLink() {
    CClientSocketIOAgent::Instance().SetIncomingPacketHandler(nullptr);
    ClientServices::install(static_cast<MainWindowServices*>(nullptr));
}

bool HeadlessLink::start() {
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kConnecting);
    if (agent.Start() && agent.ConnectClientSocket())
        return true;
    stop();
    return false;
}

void HeadlessLink::markLoggedIn() {
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
}

void HeadlessLink::stop() {
    CClientSocketIOAgent::Instance().Stop();
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
}

QString HeadlessLink::ReadPasswordLine() {
    std::string line;
    std::getline(std::cin, line);
    return QString::fromStdString(line).trimmed();
}
