#include "client/mainwnd/SiblingPrograms.h"

#include <utility>

#include <QFileInfo>

#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/FormatUserDisplayName.h"
#include "core/TreeData.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/ProgramBus.h"
#include "platform/Prompt.h"

namespace {

const QString kOtherAppCaptionInfo = QStringLiteral("OtherAppCaptionInfo");
const char* const kMessageBoxCaptionKey = "LETTERWELL_CAPTION_TEXT";
const char* const kStickleCaptionKey = "STICKLE_CAPTION_TEXT";
const char* const kMoothallCaptionKey = "CHAT_CLIENT_CAPTION_TEXT";
const char* const kVistrelCaptionKey = "VIDEO_CHAT_CAPTION_TEXT";

const char* const kMessageBoxMissingText =
    "메시지 사서함 실행 파일을 찾을 수 없습니다.\r\n\r\n메신저를 삭제하시고 새로 설치하여 주세요.";
const char* const kMoothallNoUserText = "사용자 정보를 확인할 수 없어 회의실에 접속할 수 없습니다.";
const char* const kMoothallMissingText =
    "회의실 실행 파일을 찾을 수 없습니다.\r\n\r\n메신저를 삭제하시고 새로 설치하여 주세요.";
const char* const kVistrelNoUserText =
    "사용자 정보를 확인할 수 없어 화상 회의실에 접속할 수 없습니다.";
const char* const kVistrelMissingText =
    "화상 회의실 실행 파일을 찾을 수 없습니다.\r\n\r\n메신저를 삭제하시고 새로 설치하여 주세요.";

// Facewire reads its values from one argument joined by '#'.
const QChar kFacewireSeparator = u'#';

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString arg(const QString& value) {
    return QStringLiteral("/arg:") + value;
}

platform::WindowQuery byCaption(const QString& caption) {
    platform::WindowQuery query;
    query.caption = caption;
    query.captionMatch = platform::CaptionMatch::EqualIgnoringCase;
    return query;
}

platform::WindowQuery byClass(const QString& className) {
    platform::WindowQuery query;
    query.className = className;
    return query;
}

QString ownDisplayName(const _tagTreeData& entry) {
    return FormatUserDisplayName(entry.strName, 0);
}

QByteArray local(const QString& text) {
    return text.toLocal8Bit();
}

}  // namespace

SiblingPrograms::SiblingPrograms(platform::ProgramBus* bus, QString configFilePath,
                                 platform::WindowHandle frame, QObject* promptOwner)
    : m_bus(bus),
      m_configFilePath(std::move(configFilePath)),
      m_frame(frame),
      m_promptOwner(promptOwner) {}

// --- Message-box program ---

void SiblingPrograms::OpenMessageBox() {
    if (const auto window = FindByCaption(Caption(kMessageBoxCaptionKey))) {
        Restore(*window, false);
        return;
    }
    if (!HasProgram(kMessageBoxProgram)) {
        ShowError(utf8(kMessageBoxMissingText));
        return;
    }
    const QString userId = CMyInfo_::GetUserId();
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString displayName = FormatUserDisplayName(directory.GetUserName(userId), 0);
    const int detail = directory.GetDetailNumber(userId);
    Start(kMessageBoxProgram, {arg(userId), arg(displayName), arg(QString::number(detail))});
}

void SiblingPrograms::SendVoiceMailToUser(const QString& userId) {
    OpenMessageBox();
    std::optional<platform::BusAddress> window;
    for (int attempt = 0; attempt < kMessageBoxWindowAttempts; ++attempt) {
        window = FindByCaption(Caption(kMessageBoxCaptionKey));
        if (window)
            break;
        platform::clock().sleepFor(kWaitStepMs);
    }
    if (!window)
        return;
    QString name;
    GetUserDetailName(CDBEmulator::Instance().GetUserName(userId), name);
    const QByteArray text = platform::Cp949Codec::encode(userId + u'\t' + name + u'\t');
    platform::CopyData record;
    record.code = CD_VOICE_MAIL_TO;
    record.data = platform::Cp949Codec::cutAtBytes(text, kVoiceMailTextMaxBytes) + '\0';
    m_bus->send(*window, platform::WM_COPYDATA, static_cast<std::uintptr_t>(m_frame.value()),
                platform::copyDataParam(record), &record);
}

// --- Dialwick ---

bool SiblingPrograms::StartDialwick() {
    if (const auto window = FindWindow(byCaption(QString::fromLatin1(kDialwickWindow)))) {
        Restore(*window, false);
        return true;
    }
    const std::optional<platform::ChildId> child = Start(
        kDialwickProgram, {CMyInfo_::GetUserId(),
                           CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("UCURL"))});
    if (!child)
        return false;
    m_dialwickChild = child;
    return true;
}

// The exit message goes to the window found by caption; the checks that
// follow look for the class, as the phone console keeps both.
void SiblingPrograms::StopDialwick() {
    const auto window = FindWindow(byCaption(QString::fromLatin1(kDialwickWindow)));
    if (!window)
        return;
    m_bus->post(*window, UM_AGENT_EXIT, 0, 0);
    if (!WaitUntilGone(byClass(QString::fromLatin1(kDialwickWindow))))
        EndOwnChild(m_dialwickChild, kDialwickProgram);
}

// --- Stickle ---

bool SiblingPrograms::StartStickle() {
    StopStickle();
    const std::optional<platform::ChildId> child = Start(
        kStickleProgram, {CServerInfo_::GetRelayAddress(),
                          QString::number(CServerInfo_::GetRelayPort()), CMyInfo_::GetUserId()});
    if (!child)
        return false;
    m_stickleChild = child;
    m_stickleRunning = true;
    return true;
}

void SiblingPrograms::StopStickle() {
    const QString caption = Caption(kStickleCaptionKey);
    if (const auto window = FindByCaption(caption)) {
        m_bus->post(*window, UM_NOTES_SAVE_AND_QUIT, 0, 0);
        if (!WaitUntilGone(byCaption(caption)))
            EndOwnChild(m_stickleChild, kStickleProgram);
    }
    m_stickleRunning = false;
}

void SiblingPrograms::OnStickleNewNote() {
    SendToStickle(UM_NOTES_NEW_NOTE);
}

void SiblingPrograms::OnStickleShowAll() {
    SendToStickle(UM_NOTES_SHOW_ALL);
}

void SiblingPrograms::OnStickleHideAll() {
    SendToStickle(UM_NOTES_HIDE_ALL);
}

void SiblingPrograms::OnStickleSettings() {
    SendToStickle(UM_NOTES_SHOW_MANAGER);
}

void SiblingPrograms::OnStickleList() {
    SendToStickle(UM_NOTES_OPEN_LIST);
}

void SiblingPrograms::SendToStickle(std::uint32_t message) const {
    if (const auto window = FindByCaption(Caption(kStickleCaptionKey)))
        m_bus->send(*window, message, 0, 0);
}

// --- Meeting room and video conference room ---

void SiblingPrograms::StartMoothall() {
    if (const auto window = FindByCaption(Caption(kMoothallCaptionKey))) {
        Restore(*window, true);
        return;
    }
    _tagTreeData me;
    if (!CDBEmulator::Instance().GetUserInfoAtOrganization(CMyInfo_::GetUserId(), me)) {
        ShowError(utf8(kMoothallNoUserText));
        return;
    }
    if (!HasProgram(kMoothallProgram)) {
        ShowError(utf8(kMoothallMissingText));
        return;
    }
    CDBEmulator& directory = CDBEmulator::Instance();
    Start(kMoothallProgram, {arg(directory.GetConfigurationInfo(QStringLiteral("CONFERENCE_IP"))),
                             arg(directory.GetConfigurationInfo(QStringLiteral("CONFERENCE_PORT"))),
                             arg(me.strID), arg(ownDisplayName(me))});
}

void SiblingPrograms::StartVistrel() {
    if (const auto window = FindByCaption(Caption(kVistrelCaptionKey))) {
        Restore(*window, false);
        return;
    }
    _tagTreeData me;
    const QString userId = CMyInfo_::GetUserId();
    if (!CDBEmulator::Instance().GetUserInfoAtOrganization(userId, me)) {
        ShowError(utf8(kVistrelNoUserText));
        return;
    }
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString displayName = ownDisplayName(me);
    const QString videoAddress = CServerInfo_::GetVdoAddress();
    const QString videoPort = QString::number(CServerInfo_::GetVdoPort());
    if (HasProgram(kVistrelProgram)) {
        Start(kVistrelProgram, {videoAddress, videoPort, userId, displayName,
                                directory.GetConfigurationInfo(QStringLiteral("STREAMING_IP")),
                                directory.GetConfigurationInfo(QStringLiteral("STREAMING_PORT"))});
        return;
    }
    if (HasProgram(kFacewireProgram)) {
        // A '#' inside a value would shift every value after it.
        if (videoAddress.contains(kFacewireSeparator) || displayName.contains(kFacewireSeparator) ||
            userId.contains(kFacewireSeparator)) {
            CLogFile::Instance().Write(
                "[ ERROR ] SiblingPrograms::StartVistrel() - a value holds '#'; %s not started.",
                kFacewireProgram);
            return;
        }
        const QStringList values = {videoAddress, videoPort,
                                    QString::number(CServerInfo_::GetVideoChatPort()), displayName,
                                    userId};
        Start(kFacewireProgram, {values.join(kFacewireSeparator) + kFacewireSeparator});
        return;
    }
    ShowError(utf8(kVistrelMissingText));
}

// --- Helpers ---

QString SiblingPrograms::Caption(const char* key) const {
    return CIniReader(m_configFilePath)
        .GetString(kOtherAppCaptionInfo, QString::fromLatin1(key), QString());
}

std::optional<platform::BusAddress> SiblingPrograms::FindWindow(
    const platform::WindowQuery& query) const {
    if (m_bus == nullptr)
        return std::nullopt;
    return m_bus->findWindow(query);
}

// An empty caption would match every window without a title.
std::optional<platform::BusAddress> SiblingPrograms::FindByCaption(const QString& caption) const {
    if (caption.isEmpty())
        return std::nullopt;
    return FindWindow(byCaption(caption));
}

bool SiblingPrograms::WaitUntilGone(const platform::WindowQuery& query) const {
    platform::clock().sleepFor(kWaitStepMs);
    for (int check = 1;; ++check) {
        if (!FindWindow(query))
            return true;
        if (check >= kStopChecks)
            return false;
        platform::clock().sleepFor(kWaitStepMs);
    }
}

void SiblingPrograms::EndOwnChild(std::optional<platform::ChildId>& child,
                                  const char* program) const {
    if (child && platform::ProcessLauncher::isChildRunning(*child)) {
        platform::ProcessLauncher::endChild(*child);
        CLogFile::Instance().Write("[ INFO ] %s did not end when asked; ended.", program);
    } else {
        CLogFile::Instance().Write(
            "[ INFO ] %s did not end when asked; not started by this client, left running.",
            program);
    }
    child.reset();
}

// Another program cannot be pulled to the front from here: the sibling
// raises itself when it restores.
void SiblingPrograms::Restore(const platform::BusAddress& window, bool post) const {
    if (post)
        m_bus->post(window, platform::WM_SYSCOMMAND, platform::SC_RESTORE, 0);
    else
        m_bus->send(window, platform::WM_SYSCOMMAND, platform::SC_RESTORE, 0);
}

void SiblingPrograms::ShowError(const QString& text) const {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    request.buttons = platform::PromptButtons::Ok;
    request.owner = m_promptOwner;
    platform::prompt().ask(request);
}

QString SiblingPrograms::ProgramPath(const char* program) const {
    return platform::Folders::programFolder() + QString::fromLatin1(program);
}

bool SiblingPrograms::HasProgram(const char* program) const {
    return QFileInfo(ProgramPath(program)).isFile();
}

std::optional<platform::ChildId> SiblingPrograms::Start(const char* program,
                                                        const QStringList& arguments) const {
    platform::LaunchRequest request;
    request.program = ProgramPath(program);
    request.arguments = arguments;
    request.workingFolder = platform::Folders::programFolder();
    const std::optional<platform::ChildId> child = platform::ProcessLauncher::start(request);
    if (!child)
        CLogFile::Instance().Write("[ ERROR ] %s could not be started.",
                                   local(request.program).constData());
    return child;
}
