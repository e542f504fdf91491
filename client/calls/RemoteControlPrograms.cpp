#include "client/calls/RemoteControlPrograms.h"

#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/TreeData.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/ProcessLauncher.h"
#include "platform/WindowMessages.h"

namespace {

using Lock = std::lock_guard<std::mutex>;

const QString kCaptionSection = QStringLiteral("OtherAppCaptionInfo");
const QString kCaptionKey = QStringLiteral("REMOTE_CONTROL_CAPTION_TEXT");

QByteArray Local(const QString& text) {
    return text.toLocal8Bit();
}

}  // namespace

RemoteControlPrograms::RemoteControlPrograms(platform::ProgramBus* bus, QString configFilePath)
    : m_bus(bus), m_configFilePath(std::move(configFilePath)) {}

RemoteControlPrograms::~RemoteControlPrograms() {
    Stop();
}

bool RemoteControlPrograms::init() {
    Stop();
    return true;
}

bool RemoteControlPrograms::StartServer(const QString& peerId, const QString& chatKey) {
    return Start(Program::Server, peerId, chatKey);
}

bool RemoteControlPrograms::StartViewer(const QString& peerId, const QString& chatKey) {
    return Start(Program::Viewer, peerId, chatKey);
}

// The controlled side's user id names the session on both sides: our own on
// the server, the peer's on the viewer.
bool RemoteControlPrograms::Start(Program program, const QString& peerId,
                                  const QString& chatKey) {
    Close(program);
    const bool server = program == Program::Server;
    _tagTreeData peer;
    if (!CDBEmulator::Instance().GetUserInfoAtOrganization(peerId, peer)) {
        CLogFile::Instance().Write(
            server ? "CRemoteControlManager::StartServer() failed. No find user info. - UserID(%s)"
                   : "CRemoteControlManager::StartViewer() failed. No find user info. - UserID(%s)",
            Local(peerId).constData());
        return false;
    }
    const QString controlled = server ? CMyInfo_::GetUserId() : peerId;
    const QString argument = QStringLiteral("%1:%2:%3%4").arg(
        CServerInfo_::GetServerAddress(), QString::number(CServerInfo_::GetRemoteControlPort()),
        controlled, chatKey);
    const QString path = platform::Folders::programFolder() +
                         QString::fromLatin1(server ? kServerProgram : kViewerProgram);
    if (!ExecuteProgram(path, {argument}))
        return false;
    SetState(1);
    Accept(chatKey, peerId);
    return true;
}

bool RemoteControlPrograms::ExecuteProgram(const QString& path, const QStringList& arguments) {
    platform::LaunchRequest request;
    request.program = path;
    request.arguments = arguments;
    request.workingFolder = platform::Folders::programFolder();
    if (platform::ProcessLauncher::start(request))
        return true;
    CLogFile::Instance().Write(
        "CRemoteControlManager::ExecuteProgram() - ExecutionFilePath(%s), Argument(%s)",
        Local(path).constData(), Local(arguments.join(u' ')).constData());
    return false;
}

void RemoteControlPrograms::SessionRequested(const QString& chatKey, const QString& peerId) {
    if (chatKey.isEmpty() || peerId.isEmpty())
        return;
    Lock guard(m_lock);
    m_sessions[chatKey].insert(peerId, Session::Pending);
}

void RemoteControlPrograms::SessionEnded(const QString& chatKey, const QString& peerId) {
    Lock guard(m_lock);
    const auto chat = m_sessions.find(chatKey);
    if (chat == m_sessions.end())
        return;
    if (peerId.isEmpty())
        chat->clear();
    else
        chat->remove(peerId);
    if (chat->isEmpty())
        m_sessions.erase(chat);
}

void RemoteControlPrograms::Accept(const QString& chatKey, const QString& peerId) {
    Lock guard(m_lock);
    m_sessions[chatKey].insert(peerId, Session::Accepted);
}

bool RemoteControlPrograms::HasSession(const QString& chatKey) {
    Lock guard(m_lock);
    return m_sessions.contains(chatKey);
}

void RemoteControlPrograms::SendToRemoteProgram(const QString& first, const QString& second,
                                                const QString& third) {
    const std::optional<platform::BusAddress> window = FindServerWindow();
    if (!window)
        return;
    const QByteArray text =
        platform::Cp949Codec::encode(first + u'\t' + second + u'\t' + third);
    platform::CopyData record;
    record.code = CD_CONNECT_REQUEST;
    record.data = platform::Cp949Codec::cutAtBytes(text, kRequestTextMaxBytes) + '\0';
    m_bus->send(*window, platform::WM_COPYDATA, static_cast<std::uintptr_t>(m_mainWindow.value()),
                platform::copyDataParam(record), &record);
}

// The program that ended takes its accepted sessions along; requests still
// pending stay until their chat ends them.
void RemoteControlPrograms::SetState(int state) {
    Lock guard(m_lock);
    m_state = state;
    if (state != 0)
        return;
    for (auto chat = m_sessions.begin(); chat != m_sessions.end();) {
        for (auto peer = chat->begin(); peer != chat->end();)
            peer = peer.value() == Session::Accepted ? chat->erase(peer) : std::next(peer);
        chat = chat->isEmpty() ? m_sessions.erase(chat) : std::next(chat);
    }
}

int RemoteControlPrograms::GetState() const {
    Lock guard(m_lock);
    return m_state;
}

void RemoteControlPrograms::Stop() {
    if (const auto server = FindServerWindow())
        SendClose(*server);
    if (const auto viewer = FindViewerWindow())
        SendClose(*viewer);
    Lock guard(m_lock);
    m_state = 0;
    m_sessions.clear();
}

void RemoteControlPrograms::Close(Program program) {
    const std::optional<platform::BusAddress> window = FindWindow(program);
    if (window)
        SendClose(*window);
    SetState(0);
    if (!window)
        return;
    // A program that does not go in time does not hold up the new start.
    const std::uint32_t start = platform::clock().tickCount();
    while (FindWindow(program) && platform::clock().tickCount() - start <= kCloseWaitMs)
        platform::clock().sleepFor(kWaitStepMs);
}

void RemoteControlPrograms::SendClose(const platform::BusAddress& window) const {
    platform::CopyData record;
    record.code = CD_CLOSE;
    m_bus->send(window, platform::WM_COPYDATA, static_cast<std::uintptr_t>(m_mainWindow.value()),
                platform::copyDataParam(record), &record);
}

std::optional<platform::BusAddress> RemoteControlPrograms::FindServerWindow() const {
    return FindWindow(Program::Server);
}

std::optional<platform::BusAddress> RemoteControlPrograms::FindViewerWindow() const {
    return FindWindow(Program::Viewer);
}

// An empty caption would match windows of other programs.
std::optional<platform::BusAddress> RemoteControlPrograms::FindWindow(Program program) const {
    const QString caption = Caption();
    if (m_bus == nullptr || caption.isEmpty())
        return std::nullopt;
    platform::WindowQuery query;
    if (program == Program::Server) {
        query.caption = caption;
        query.captionMatch = platform::CaptionMatch::EqualIgnoringCase;
    } else {
        query.caption = caption + QStringLiteral(" - ");
        query.captionMatch = platform::CaptionMatch::Part;
    }
    return m_bus->findWindow(query);
}

QString RemoteControlPrograms::Caption() const {
    return CIniReader(m_configFilePath).GetString(kCaptionSection, kCaptionKey, QString());
}
