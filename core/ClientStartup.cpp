#include "core/ClientStartup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "core/CServerInfo_.h"
#include "core/CShortcut.h"
#include "core/CUtil.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "core/LeadingDecimal.h"
#include "core/LocateConfigFile.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/SecretHandOver.h"
#include "platform/WindowMessages.h"

namespace {

const QString kAppInfo = QString::fromLatin1(settings::kMessengerAppInfo);
const QString kServerInfo = QString::fromLatin1(settings::kMessengerServerInfo);
const QString kArgumentMark = QStringLiteral("/arg:");
const QString kLogSwitch = QStringLiteral("-log");
const QString kDayValue = QStringLiteral("Day");
const QString kNumberValue = QStringLiteral("Number");

platform::PromptRequest EndRunningClientQuestion() {
    platform::PromptRequest request;
    request.caption = QStringLiteral("중복 실행");
    request.text = QStringLiteral(
        "기존에 실행중인 메신저가 있습니다.\r\n기존에 실행중인 메신저를 종료하시겠습니까?");
    request.icon = platform::PromptIcon::Question;
    request.buttons = platform::PromptButtons::YesNo;
    return request;
}

void SendQuitCommand(RunningClientWindow& running) {
    running.send(platform::WM_COMMAND, ID_APP_QUIT, 0);
    platform::clock().sleepFor(ClientStartup::kQuitPauseMs);
}

}  // namespace

BusRunningClientWindow::BusRunningClientWindow(const platform::ProgramBus& bus) : bus_(bus) {}

bool BusRunningClientWindow::find() {
    platform::WindowQuery query;
    query.className = QString::fromLatin1(ClientStartup::kMainWindowClass);
    found_ = bus_.findWindow(query);
    return found_.has_value();
}

void BusRunningClientWindow::send(std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
    if (found_)
        bus_.send(*found_, message, wParam, lParam);
}

QString ClientStartup::LocateSettings() {
    return LocateSettings(CUtil::GetUserDataFolder(), CUtil::GetModuleFolder());
}

QString ClientStartup::LocateSettings(const QString& dataFolder, const QString& programFolder) {
    const QString path =
        LocateConfigFile(QString::fromLatin1(settings::kConfigFileName),
                         FolderWithSlash(dataFolder), FolderWithSlash(programFolder));
    CEnviromentInfo_::SetConfigFilePath(path);
    return path;
}

QString ClientStartup::ReadAppName(CQuarrowMessengerApp& app) {
    const QString appName = ClientSettingsReader().GetString(
        kAppInfo, QString::fromLatin1(settings::kAppName), QString::fromUtf8(kDefaultAppName));
    app.SetAppName(appName);
    return appName;
}

bool ClientStartup::ResolveSecondStart(RunningClientWindow& running, platform::Prompt& prompt) {
    if (!running.find())
        return false;
    if (prompt.ask(EndRunningClientQuestion()) != platform::PromptAnswer::Yes) {
        running.send(platform::WM_SYSCOMMAND, platform::SC_RESTORE, 0);
        return false;
    }
    SendQuitCommand(running);
    for (int extra = 0; extra < kMaxExtraQuitCommands && running.find(); ++extra)
        SendQuitCommand(running);
    return true;
}

QList<std::uint32_t> ClientStartup::CrossProcessMessages() {
    return {platform::WM_COPYGLOBALDATA, platform::WM_DROPFILES,
            platform::WM_CLOSE,          platform::WM_COMMAND,
            platform::WM_DESTROY,        platform::WM_COPYDATA,
            platform::WM_SYSCOMMAND,     57665,
            platform::WM_USER + 1500,    platform::WM_USER + 650};
}

void ClientStartup::AllowCrossProcessMessages(platform::ProgramBus& bus) {
    for (std::uint32_t code : CrossProcessMessages())
        bus.acceptFromOtherPrograms({code});
}

QStringList ClientStartup::ResolvedArguments(const QStringList& argv) {
    return platform::SecretHandOver::resolveArguments(argv).mid(1);
}

void ClientStartup::ApplyCommandLine(const QStringList& arguments, CQuarrowMessengerApp& app) {
    QStringList pieces;
    CUtil::SplitString(arguments.join(u' '), kArgumentMark, pieces, false);
    if (pieces.size() < 2)
        return;
    // Joined with blanks, every piece but the last ends in one: the
    // placeholder is recognised as the login takes the password, trimmed.
    if (pieces[1].trimmed() == QLatin1String(CQuarrowMessengerApp::kNoPasswordPlaceholder))
        app.SetArgLogin(pieces[0], QString());
    else
        app.SetArgLogin(pieces[0], pieces[1]);
    if (pieces.size() >= 3 && CQuarrowMessengerApp::IsArgUrl(pieces[2]))
        app.SetArgUrl(pieces[2]);
}

void ClientStartup::OpenOrClearLog(const QStringList& arguments, const QString& dataFolder,
                                   CLogFile& log) {
    const QString folder = FolderWithSlash(dataFolder);
    if (!arguments.isEmpty() && arguments.first() == kLogSwitch) {
        const QDate today = platform::clock().now().date();
        log.Open(folder + QStringLiteral("log/Messenger_%1.log")
                              .arg(today.toString(QStringLiteral("yyyyMMdd"))),
                 true);
        return;
    }
    QStringList files;
    CollectLogFiles(folder + QStringLiteral("log"), files);
    for (const QString& file : files)
        QFile::remove(file);
}

void ClientStartup::CollectLogFiles(const QString& folder, QStringList& files) {
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QStringList{QStringLiteral("*.log")},
                          QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // Listing and deleting are apart: an entry that became a link or a
        // folder in between is still not ours to delete.
        if (!entry.isSymLink() && entry.isFile())
            files.append(FolderWithSlash(folder) + entry.fileName());
    }
}

std::uint32_t ClientStartup::RestoreDailyCounter(CQuarrowMessengerApp& app) {
    const std::uint32_t day =
        static_cast<std::uint32_t>(leadingDecimal(CRegistry::GetValue(kDayValue)));
    const std::uint32_t now = static_cast<std::uint32_t>(platform::clock().secondsSinceEpoch());
    CRegistry::SetValue(kDayValue, QString::number(now));
    if (now - day >= kDailyCounterLifetimeSeconds)
        return 0;
    const QString number = CRegistry::GetValue(kNumberValue);
    if (number.isEmpty())
        return 0;
    const auto counter = static_cast<std::uint32_t>(leadingDecimal(number));
    app.SetDailyCounter(counter);
    return counter;
}

int ClientStartup::ApplyServerPort() {
    const QString portKey = QString::fromLatin1(settings::kPort);
    const QString stored = ClientSettingsReader().GetString(kServerInfo, portKey, QString());
    int port = kDefaultServerPort;
    if (stored.isEmpty())
        ClientSettingsWriter().WriteString(kServerInfo, portKey,
                                           QString::number(kDefaultServerPort));
    else
        port = leadingDecimal(stored);
    CServerInfo_::SetServerPort(port);
    return port;
}

void ClientStartup::ApplyPresentationSettings(CQuarrowMessengerApp& app) {
    const CIniReader settings = ClientSettingsReader();
    app.SetUserPresentationMethod(
        settings.GetInt(kAppInfo, QString::fromLatin1(settings::kUserPresentationMethod), 0),
        false);
    app.SetWhisperInviteUserPresentationMethod(
        settings.GetInt(kAppInfo,
                        QString::fromLatin1(settings::kWhisperInviteUserPresentationMethod), 1),
        false);
    app.SetTimeMethod(settings.GetInt(kAppInfo, QString::fromLatin1(settings::kTimeMethod), 0),
                      false);
}

QString ClientStartup::LauncherProgram(const QString& programFolder) {
    const QString real = QFileInfo(programFolder).canonicalFilePath();
    return FolderWithSlash(real.isEmpty() ? programFolder : real) +
           QString::fromLatin1(kLauncherProgram);
}

bool ClientStartup::SetStartAtLogin(bool enabled, const QString& appName,
                                    const QString& programFolder) {
    const QString launcher = LauncherProgram(programFolder);
    return enabled ? CShortcut::Create(CShortcut::kStartupFolder, appName, launcher)
                   : CShortcut::Delete(CShortcut::kStartupFolder, appName, launcher);
}

platform::LaunchRequest ClientStartup::LauncherRequest(const QString& programFolder,
                                                       const CQuarrowMessengerApp& app) {
    const RestartArguments restart = app.GetRestartArgs();
    platform::LaunchRequest request;
    request.program = LauncherProgram(programFolder);
    request.arguments = restart.arguments;
    request.workingFolder = programFolder;
    request.secrets = restart.secrets;
    return request;
}

bool ClientStartup::RestartLauncher(const CQuarrowMessengerApp& app, const QString& programFolder,
                                    const Starter& start) {
    if (!app.IsUpdatePending())
        return true;
    return start(LauncherRequest(programFolder, app)).has_value();
}
