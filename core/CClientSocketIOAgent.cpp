#include "core/CClientSocketIOAgent.h"

#include "core/CClientSocketThread.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/ClientEventCodes.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/IncomingPacketHandler.h"
#include "core/LeadingDecimal.h"
#include "core/ServerLinkConstants.h"
#include "core/SettingsKeys.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageThread.h"

namespace {

QByteArray cp949(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

}  // namespace

CClientSocketIOAgent& CClientSocketIOAgent::Instance() {
    static CClientSocketIOAgent agent;
    return agent;
}

// What the destructor's Stop uses is made first, so it outlives the agent:
// the log, the dispatcher, the registry of message threads (which any post
// makes), the application object and the directory.
CClientSocketIOAgent::CClientSocketIOAgent() {
    CLogFile::Instance();
    platform::MessageDispatcher::instance();
    platform::postThreadMessage(platform::ThreadId::None, platform::WM_NULL);
    CQuarrowMessengerApp::Instance().SetServerLinkControl(this);
    CDBEmulator::Instance().SetServerLink(this);
}

CClientSocketIOAgent::~CClientSocketIOAgent() {
    CDBEmulator::Instance().SetServerLink(nullptr);
    CQuarrowMessengerApp::Instance().SetServerLinkControl(nullptr);
    Stop();
    worker_.reset();  // waits for a worker that outlived its bound
}

// Runs the agent's second stage on the worker thread.
class CClientSocketIOAgent::PacketWorker final : public platform::ThreadMessageHandler {
public:
    explicit PacketWorker(CClientSocketIOAgent& agent) : agent_(agent) {}
    void onThreadMessage(const platform::ThreadMessage& message) override {
        if (message.message == kDispatchPackets)
            agent_.DispatchQueuedPackets();
    }
    static constexpr std::uint32_t kDispatchPackets = platform::WM_USER + 1;

private:
    CClientSocketIOAgent& agent_;
};

std::shared_ptr<CClientSocketThread> CClientSocketIOAgent::SocketThread() {
    std::lock_guard guard(pointerLock_);
    return socketThread_;
}

bool CClientSocketIOAgent::Start() {
    Stop();
    {
        std::lock_guard guard(queueLock_);
        if (workerRunning_ || SocketThread()) {
            CLogFile::Instance().Write(
                "[ ERROR ] CClientSocketIOAgent::Start() - A thread of the last link has not "
                "ended.");
            return false;
        }
    }
    RecordWindows();

    auto socketThread = std::make_shared<CClientSocketThread>();
    if (!socketThread->Start())
        return false;
    {
        std::lock_guard guard(pointerLock_);
        socketThread_ = socketThread;
    }
    socketThread->WaitUntilReady();

    {
        std::lock_guard guard(queueLock_);
        stopFlag_ = false;
    }
    if (!workerHandler_)
        workerHandler_ = std::make_unique<PacketWorker>(*this);
    auto worker =
        std::make_unique<platform::MessageThread>(*workerHandler_, QStringLiteral("packet worker"));
    if (!worker->start()) {
        Stop();
        return false;
    }
    std::lock_guard guard(queueLock_);
    worker_ = std::move(worker);
    workerRunning_ = true;
    return true;
}

void CClientSocketIOAgent::RecordWindows() {
    MainWindowServices& main = ClientServices::mainWindow();
    windows_.update([&main](LinkWindows& windows) {
        windows.mainFrame = main.mainFrame();
        windows.mainView = main.mainView();
        windows.loginView = main.loginView();
        windows.myListTree = main.myListTree();
        windows.groupListTree = main.groupListTree();
        windows.searchUserView = main.searchUserView();
    });
}

CClientSocketIOAgent::LinkWindows CClientSocketIOAgent::Windows() {
    LinkWindows copy;
    windows_.update([&copy](const LinkWindows& windows) { copy = windows; });
    return copy;
}

void CClientSocketIOAgent::Stop() {
    const bool workerEnded = StopWorker();
    if (IsConnected())
        DisconnectClientSocket();
    StopSocketThread();

    std::lock_guard guard(queueLock_);
    // A worker that did not end keeps its stop flag, so it leaves as soon
    // as it returns from the packet it is handling.
    if (workerEnded)
        stopFlag_ = false;
    queue_.clear();
}

// true when no worker runs afterwards.
bool CClientSocketIOAgent::StopWorker() {
    {
        std::lock_guard guard(queueLock_);
        if (!workerRunning_)
            return true;
        stopFlag_ = true;
    }
    // The packets queued before the stop are still dispatched.
    if (!worker_->stop(std::chrono::milliseconds(kThreadEndWaitMs))) {
        CLogFile::Instance().Write(
            "[ ERROR ] CClientSocketIOAgent::Stop() - The packet worker did not end within %d "
            "ms.",
            kThreadEndWaitMs);
        return false;
    }
    std::lock_guard guard(queueLock_);
    worker_.reset();
    workerRunning_ = false;
    return true;
}

bool CClientSocketIOAgent::StopSocketThread() {
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    if (!socketThread)
        return true;
    socketThread->PostQuit();
    if (!socketThread->WaitForEnd(kThreadEndWaitMs)) {
        CLogFile::Instance().Write(
            "[ ERROR ] CClientSocketIOAgent::Stop() - The socket thread did not end within %d "
            "ms.",
            kThreadEndWaitMs);
        return false;
    }
    std::lock_guard guard(pointerLock_);
    socketThread_.reset();
    return true;
}

bool CClientSocketIOAgent::RequestOfSocketThread(std::uint32_t message, const char* failureText) {
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    if (!socketThread)
        return false;
    auto done = std::make_shared<platform::ThreadEvent>(platform::ThreadEvent::Reset::Manual);
    if (!socketThread->PostThreadMessage(message, 0, done->toParam())) {
        CLogFile::Instance().Write("%s", failureText);
        return false;
    }
    // The handler sets the event whatever happens, possibly after this wait
    // gave up: the socket thread then keeps the event until it ends.
    if (!done->wait(std::chrono::milliseconds(kLinkRequestWaitMs)))
        socketThread->KeepUntilEnd(std::move(done));
    return true;
}

bool CClientSocketIOAgent::ConnectClientSocket() {
    if (SocketThread()) {
        if (IsConnected()) {
            CLogFile::Instance().WriteText(QStringLiteral(
                "[ WARNING ] CClientSocketIOAgent::ConnectClientSocket() - 소켓이 이미 연결되어 "
                "있음."));
            DisconnectClientSocket();
        }
        RequestOfSocketThread(
            UMT_CONNECT_SERVER,
            cp949(QStringLiteral("[ ERROR ] CClientSocketIOAgent::ConnectClientSocket() - 소켓 "
                                 "연결 요청 메시지 보내기 실패."))
                .constData());
    }
    return IsConnected();
}

void CClientSocketIOAgent::DisconnectClientSocket() {
    RequestOfSocketThread(
        UMT_DISCONNECT_SERVER,
        cp949(QStringLiteral("[ ERROR ] CClientSocketIOAgent::DisconnectClientSocket() - 소켓 "
                             "연결 해제 메시지 보내기 실패."))
            .constData());
}

bool CClientSocketIOAgent::IsSocketCreated() {
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    return socketThread && socketThread->HasSocket();
}

bool CClientSocketIOAgent::IsConnected() {
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    return socketThread && socketThread->IsConnected();
}

std::uint32_t CClientSocketIOAgent::GetPendingSendTime() {
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    return socketThread ? socketThread->GetPendingSendTime() : 0;
}

std::uint32_t CClientSocketIOAgent::GetLastIOTime() {
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    return socketThread ? socketThread->GetLastIOTime() : 0;
}

bool CClientSocketIOAgent::isAnswerThread() {
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    return socketThread && socketThread->IsSocketThread();
}

void CClientSocketIOAgent::SetIncomingPacketHandler(IncomingPacketHandler* handler) {
    handler_ = handler;
}

bool CClientSocketIOAgent::OnPacket(const _tagServerPacket& packet) {
    std::lock_guard guard(queueLock_);
    if (!workerRunning_ || stopFlag_)
        return false;
    if (ProcessLoginData(packet))
        return true;
    queue_.push_back(packet);
    if (queue_.size() == 1)
        worker_->post(PacketWorker::kDispatchPackets);
    return true;
}

bool CClientSocketIOAgent::PopPacket(_tagServerPacket& packet) {
    if (queue_.empty())
        return false;
    packet = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void CClientSocketIOAgent::DispatchQueuedPackets() {
    for (;;) {
        _tagServerPacket packet;
        {
            std::lock_guard guard(queueLock_);
            if (!PopPacket(packet))
                return;
        }
        Process_FromRSB(packet);
    }
}

bool CClientSocketIOAgent::Process_FromRSB(const _tagServerPacket& packet) {
    IncomingPacketHandler* handler = handler_.load();
    if (!handler)
        return false;
    try {
        return handler->Process_FromRSB(packet);
    } catch (...) {
        CLogFile::Instance().Write(
            "[ ERROR ] CClientSocketIOAgent::Process_FromRSB() - Unknown Exception, "
            "Command(%s), Size(%d)",
            cp949(packet.command).constData(), static_cast<int>(packet.parameters.size()));
        return false;
    }
}

// The first stage: the words of the login dialogue that the socket thread
// answers at once, and the directory rows it stores as they stream in.
bool CClientSocketIOAgent::ProcessLoginData(const _tagServerPacket& packet) {
    const QString& command = packet.command;
    const QStringList& p = packet.parameters;
    const qsizetype n = p.size();
    CLogFile::Instance().Write("[ INFO ] Packet Command(%s), Size(%d)", cp949(command).constData(),
                               static_cast<int>(n));
    CDBEmulator& directory = CDBEmulator::Instance();

    // The organisation row forms: the nine-field row leaves its seventh out.
    const auto addOrganization = [&directory, &p, n](qsizetype first) -> bool {
        const qsizetype fields = n - first;
        if (fields >= 8)
            directory.AddOrganization(p[first], p[first + 1], p[first + 2], p[first + 3],
                                      p[first + 4], p[first + 5], p[first + 6], p[first + 7]);
        else if (fields == 7)
            directory.AddOrganization(p[first], p[first + 1], p[first + 2], p[first + 3],
                                      p[first + 4], p[first + 5], p[first + 6]);
        else if (fields == 6)
            directory.AddOrganization(p[first], p[first + 1], p[first + 2], p[first + 3],
                                      p[first + 4], p[first + 5]);
        else
            return false;
        return true;
    };

    if (command == u"Organization") {
        if (n >= 9) {
            directory.AddOrganization(p[0], p[1], p[2], p[3], p[4], p[5], p[8], p[7]);
            return true;
        }
        return addOrganization(0);
    }
    if (command == u"WOrganization")
        return addOrganization(0);
    if (command == u"SOrganization" || command == u"UOrganization") {
        addOrganization(0);
        return false;
    }
    if (command == u"OrganizationSize") {
        if (n < 1)
            return false;
        SendCommand(QStringLiteral("OrganizationRequest"));
        return true;
    }
    if (command == u"Favorate") {
        if (n < 6)
            return false;
        directory.AddFavorite(p[0], p[1], p[2], p[3], p[4], p[5]);
        return true;
    }
    if (command == u"Welcome") {
        SendCommand(QStringLiteral("GOR"));
        return true;
    }
    if (command == u"GOREND") {
        SendCommand(QStringLiteral("GUL"));
        return true;
    }
    if (command == u"SYSTEM") {
        if (n < 2)
            return false;
        const QString& kind = p[0];
        if (kind == u"Add") {
            if (n >= 8)
                directory.AddOrganization(p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
            else if (n == 7)
                directory.AddOrganization(p[1], p[2], p[3], p[4], p[5], p[6]);
            else if (n == 6)
                directory.AddOrganization(p[1], p[2], p[3], p[4], p[5]);
        } else if (kind == u"Del") {
            directory.RemoveOrganization(p[1]);
        } else if (kind == u"AddF") {
            if (n >= 7)
                directory.AddFavorite(p[1], p[2], p[3], p[4], p[5], p[6]);
        } else if (kind == u"DelF") {
            directory.RemoveFavorite(p[1]);
        }
        return false;
    }
    if (command == u"MyFolder") {
        if (n < 4)
            return false;
        if (!StopDirectoryDownloadTimer())
            CLogFile::Instance().Write("[ ERROR ] MyFolder Packet-MainFrame Is Invalid.");
        if (!directory.AddMyFolder(p[0], p[1], p[2], p[3]))
            CLogFile::Instance().Write(
                "[ ERROR ] CDBEmulator::AddMyFolder() failed. High(%s), Name(%s), Icon(%s)",
                cp949(p[1]).constData(), cp949(p[2]).constData(), cp949(p[3]).constData());
        return true;
    }
    if (command == u"MyFolderEnd") {
        // A user without buddy groups gets the end alone: the list did come.
        StopDirectoryDownloadTimer();
        SendCommand(QStringLiteral("ConfigRequest"));
        return true;
    }
    if (command == u"Config") {
        if (n < 1)
            return false;
        if (!p[0].isEmpty() && !directory.AddConfigurationInfo(p[0]))
            CLogFile::Instance().Write(
                "[ ERROR ] CDBEmulator::AddConfigurationInfo() failed. "
                "ConfigurationPlainText(%s)",
                cp949(p[0]).constData());
        return true;
    }
    if (command == u"ConfigEnd") {
        SendCommand(QStringLiteral("Thanks"));
        return true;
    }
    if (command == u"no" || command == u"nop")
        return n == 0;
    return false;
}

bool CClientSocketIOAgent::StopDirectoryDownloadTimer() {
    const platform::WindowHandle mainFrame = windows_.get(&LinkWindows::mainFrame);
    if (!mainFrame)
        return false;
    platform::killTimer(mainFrame, TIMER_DIRECTORY_DOWNLOAD);
    return true;
}

void CClientSocketIOAgent::ShowConnectResult(const QString& text) {
    platform::sendMessage(windows_.get(&LinkWindows::loginView), UM_CONNECT_RESULT, 0,
                          reinterpret_cast<std::intptr_t>(&text));
}

bool CClientSocketIOAgent::OnOrganizationEnd() {
    ShowConnectResult(QStringLiteral("조직도를 전송 받고 있습니다."));
    return SendCommand(QStringLiteral("FavorateRequest"));
}

bool CClientSocketIOAgent::OnFavorateEnd() {
    platform::setTimer(windows_.get(&LinkWindows::mainFrame), TIMER_DIRECTORY_DOWNLOAD,
                       kDirectoryDownloadTimeoutMs);
    return SendCommand(QStringLiteral("MyFolderRequest"));
}

void CClientSocketIOAgent::CompleteLogin() {
    const LinkWindows windows = Windows();
    ShowConnectResult(QStringLiteral("메신저 서버의 사용자 인증 작업을 확인중입니다."));
    ShowConnectResult(QStringLiteral("조직도를 구성하고 있습니다."));
    platform::sendMessage(windows.mainView, UM_NOTIFY_PACKET_WHISPER_INFO,
                          client_events::kLoginStarting, 0);
    ClientServices::daemon().start(windows.mainFrame, windows.mainView);
    platform::sendMessage(windows.loginView, UM_NOTIFY_LOGIN_PACKET, client_events::kLoginDone, 0);
    CopyServerConfiguration();
    platform::sendMessage(windows.myListTree, UM_REBUILD_MY_LIST, 1, 0);
    platform::sendMessage(windows.groupListTree, UM_REBUILD_GROUP_LIST, 1, 0);
    platform::sendMessage(windows.mainView, UM_NOTIFY_PACKET_WHISPER_INFO,
                          client_events::kLoginCompleted, 0);
    if (!ClientServices::transfers().init(windows.mainView))
        CLogFile::Instance().Write("[ ERROR ] CUpDownManager::Instance().init() failed.");
}

// The server's configuration values that the client's services read, into
// the settings file and the process-wide values.
void CClientSocketIOAgent::CopyServerConfiguration() {
    using TextSetter = void (*)(const QString&);
    using PortSetter = void (*)(int);
    struct Copy {
        const char* configurationKey;
        const char* settingsKey;  // nullptr: not stored in the settings
        TextSetter setText;
        PortSetter setPort;
    };
    static constexpr Copy kCopies[] = {
        {"PROXYSERVER", "PROXY_SERVER", &CServerInfo_::SetRelayAddress, nullptr},
        {"PROXY_PORT", "PROXY_PORT", nullptr, &CServerInfo_::SetRelayPort},
        {"P2P_PORT", "P2P_PORT", nullptr, &CServerInfo_::SetP2PPort},
        {"VDO_IP", "VDO_IP", &CServerInfo_::SetVdoAddress, nullptr},
        {"VDO_PORT", "VDO_PORT", nullptr, &CServerInfo_::SetVdoPort},
        {"VIDEOCHAT_PORT", "VIDEOCHAT_PORT", nullptr, &CServerInfo_::SetVideoChatPort},
        {"V2CHAT_PORT", "V2CHAT_PORT", nullptr, &CServerInfo_::SetV2ChatPort},
        {"PHONE_SERVICE_ADDRESS", "PHONE_SERVICE_ADDRESS", &CServerInfo_::SetPhoneServiceAddress,
         nullptr},
        {"PHONE_SERVICE_PORT", "PHONE_SERVICE_PORT", nullptr, &CServerInfo_::SetPhoneServicePort},
        {"PHONE_SERVICE_UC_ADDRESS", nullptr, &CServerInfo_::SetPhoneServiceUcAddress, nullptr},
        {"PHONE_SERVICE_UC_PORT", nullptr, nullptr, &CServerInfo_::SetPhoneServiceUcPort},
        {"PHONE_SMS_IP", nullptr, &CServerInfo_::SetSmsAddress, nullptr},
        {"PHONE_SMS_PORT", nullptr, nullptr, &CServerInfo_::SetSmsPort},
        {"PHONE_SMS_FOLDER", nullptr, &CServerInfo_::SetSmsFolder, nullptr},
        {"REMOTE_CONTROL_PORT", "REMOTE_CONTROL_PORT", nullptr,
         &CServerInfo_::SetRemoteControlPort},
    };
    const CIniWriter settings(CEnviromentInfo_::GetConfigFilePath());
    const QString section = QString::fromLatin1(settings::kMessengerServerInfo);
    CDBEmulator& directory = CDBEmulator::Instance();
    for (const Copy& copy : kCopies) {
        const QString value =
            directory.GetConfigurationInfo(QString::fromLatin1(copy.configurationKey));
        if (copy.settingsKey)
            settings.WriteString(section, QString::fromLatin1(copy.settingsKey), value);
        if (copy.setText)
            copy.setText(value);
        else
            copy.setPort(leadingDecimal(value));
    }
}
