#include "launcher/CLauncherApp.h"

#include <thread>

#include <QDeadlineTimer>

#include "core/CLogFile.h"
#include "core/COS.h"
#include "core/CProcess.h"
#include "core/CUtil.h"
#include "launcher/CCmdLineParser.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CLauncherInfoXML.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

namespace {

const QString kSettingsErrorCaption = QStringLiteral("오류 안내");
const QString kSettingsErrorText = QStringLiteral(
    "환경설정 파일이 존재하지 않거나, 파일 내용이 유효하지 않습니다.\r\n\r\nLauncher 프로그램을 "
    "종료합니다.");
const QString kDuplicateText = QStringLiteral(
    "현재 메신저 업데이트를 진행중입니다.\r\n메신저 업데이트가 완료될 때까지 잠시 기다려 "
    "주세요.");
const QString kRightsText = QStringLiteral(
    "메신저를 업데이트 하기 위해서는 사용 권한이 필요합니다.\r\n\r\nLauncher 프로그램을 "
    "종료합니다.");

void ShowError(const QString& caption, const QString& text) {
    platform::PromptRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    platform::prompt().ask(request);
}

std::unique_ptr<CDuplicationProcess> MakeGuard(const QString& folder) {
    return folder.isEmpty() ? std::make_unique<CDuplicationProcess>()
                            : std::make_unique<CDuplicationProcess>(folder);
}

}  // namespace

CLauncherApp::CLauncherApp() : CLauncherApp(Options()) {}

CLauncherApp::CLauncherApp(Options options) : m_options(std::move(options)) {
    if (!m_options.isElevated)
        m_options.isElevated = [] { return CProcess::IsElevated(); };
    if (!m_options.isPackageManaged)
        m_options.isPackageManaged = &platform::Folders::isPackageManaged;
    if (!m_options.dialogContext)
        m_options.dialogContext = &CLauncherDlg::ProgramContext;
}

CLauncherApp::~CLauncherApp() = default;

bool CLauncherApp::InitInstance(const QStringList& arguments) {
    CLauncherInfoXML& info = CLauncherInfoXML::Instance();
    if (!info.Load(CUtil::GetModuleFolder() + QString::fromLatin1(kSettingsFileName))) {
        ShowError(kSettingsErrorCaption, kSettingsErrorText);
        return false;
    }
    CLogFile& log = CLogFile::Instance();
    if (!info.GetLogFileName().isEmpty())
        log.Open(CUtil::GetUserDataFolder() +
                     platform::Folders::toNativeSeparators(info.GetLogFileName()),
                 true);
    log.Write("CLauncherApp::InitInstance()");

    if (!TakeGuards()) {
        RefuseDuplicate();
        return false;
    }
    m_overrideUrl.clear();
    CExecuteAgent& executor = m_options.executor ? *m_options.executor : CExecuteAgent::Instance();
    executor.SetArguments(CollectArguments(arguments, &m_overrideUrl));
    // Without an update there is nothing that needs rights.
    if (!DecideUpdatedByPackage() && !DecideRights(arguments))
        return false;

    CLauncherDlg::Context context = m_options.dialogContext(m_elevationNeeded);
    context.skipUpdate = m_updatedByPackage;
    context.beforeProgramStart = [this] { ReleaseGuards(); };
    CLauncherDlg dialog(m_overrideUrl, std::move(context));
    dialog.DoModal();
    ReleaseGuards();
    return false;
}

int CLauncherApp::ExitInstance() {
    ReleaseGuards();
    CLogFile& log = CLogFile::Instance();
    log.Write("CLauncherApp::ExitInstance()");
    log.Close();
    return 0;
}

bool CLauncherApp::TakeGuards() {
    m_launcherGuard = MakeGuard(m_options.guardFolder);
    if (m_launcherGuard->IsDuplicated(QString::fromLatin1(kLauncherGuardName))) {
        m_launcherGuard.reset();
        return false;
    }
    if (!TakeOtherGuard()) {
        m_launcherGuard.reset();
        return false;
    }
    return true;
}

// Upsprig releases its guard right before it starts Launcher, and Launcher
// may be started by the user while Upsprig is about to; a short wait tells
// the two apart from an Upsprig that goes on running.
bool CLauncherApp::TakeOtherGuard() {
    const QDeadlineTimer deadline(m_options.otherGuardWait);
    while (true) {
        auto guard = MakeGuard(m_options.guardFolder);
        if (!guard->IsDuplicated(QString::fromLatin1(kUpsprigGuardName))) {
            m_upsprigGuard = std::move(guard);
            return true;
        }
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(kGuardRetryPause);
    }
}

void CLauncherApp::ReleaseGuards() {
    m_upsprigGuard.reset();
    m_launcherGuard.reset();
}

void CLauncherApp::RefuseDuplicate() {
    CLogFile::Instance().WriteText(QStringLiteral("CLauncherApp::InitInstance() - 중복 실행"));
    ShowError(CLauncherInfoXML::Instance().GetAppName(), kDuplicateText);
}

QStringList CLauncherApp::CollectArguments(const QStringList& arguments, QString* overrideUrl) {
    const QString prefix = QString::fromLatin1(kArgumentPrefix);
    const QString urlPrefix = QString::fromLatin1(kUrlArgumentPrefix);
    QStringList tokens;
    QStringList collected;
    for (const QString& token : arguments) {
        if (token.isEmpty())
            continue;
        tokens.append(token);
        if (!token.startsWith(prefix))
            continue;
        collected.append(token);
        if (overrideUrl && overrideUrl->isEmpty() && token.startsWith(urlPrefix))
            *overrideUrl = token.mid(prefix.size());
    }
    return collected.isEmpty() ? tokens : collected;
}

bool CLauncherApp::DecideUpdatedByPackage() {
    const QString folder = CUtil::GetModuleFolder();
    m_updatedByPackage = m_options.isPackageManaged(folder);
    if (m_updatedByPackage) {
        m_elevationNeeded = false;
        CLogFile::Instance().WriteText(
            QStringLiteral("CLauncherApp::InitInstance() - the package manager updates %1; "
                           "no update list.")
                .arg(folder));
    }
    return m_updatedByPackage;
}

bool CLauncherApp::DecideRights(const QStringList& arguments) {
    const CCmdLineParser parser = CCmdLineParser::FromArguments(arguments);
    const bool elevatedRunMode =
        parser.ValueOf(QString::fromLatin1(kRunModeKey)).value_or(QString()).toUpper() ==
        QString::fromLatin1(kElevatedRunMode);
    const bool mayWrite = m_options.isElevated();
    if (COS::IsVistaOrLater() && elevatedRunMode && !mayWrite) {
        ShowError(CLauncherInfoXML::Instance().GetAppName(), kRightsText);
        return false;
    }
    m_elevationNeeded = COS::IsVistaOrLater() && !elevatedRunMode && !mayWrite;
    return true;
}
