#include "launcher/upsprig/CUpsprigApp.h"

#include "core/CLogFile.h"
#include "core/CUtil.h"
#include "launcher/CCmdLineParser.h"
#include "launcher/CLauncherInfoXML.h"
#include "launcher/upsprig/CUpsprigAgent.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

namespace {

const QString kSettingsErrorCaption = QStringLiteral("오류 안내");
const QString kSettingsErrorText = QStringLiteral(
    "환경설정 파일이 존재하지 않거나, 파일 내용이 유효하지 않습니다.\r\n\r\nLauncher 업데이트 "
    "프로그램을 종료합니다.");
const QString kDuplicateText =
    QStringLiteral("Upsprig가 중복 실행되었습니다.\r\n\r\n종료하신 다음에 다시 실행시켜 주세요.");
const QString kRunFailedText = QStringLiteral(
    "%1를 실행시키는 중에 오류가 발생하였습니다.\r\n\r\n프로그램을 다시 실행시켜 주세요.");

void ShowError(const QString& caption, const QString& text) {
    platform::PromptRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    platform::prompt().ask(request);
}

}  // namespace

CUpsprigApp::CUpsprigApp(CUpsprigAgent* agent, QString guardFolder)
    : m_agent(agent), m_guardFolder(std::move(guardFolder)) {}

CUpsprigApp::~CUpsprigApp() = default;

QString CUpsprigApp::CheckVersionCharacters(const QString& version) {
    for (const QChar character : version) {
        if (!(character >= u'0' && character <= u'9') && character != u'.')
            return {};
    }
    return version;
}

bool CUpsprigApp::InitInstance(const QStringList& arguments) {
    CLauncherInfoXML& info = CLauncherInfoXML::Instance();
    if (!info.Load(CUtil::GetModuleFolder() + QString::fromLatin1(kSettingsFileName))) {
        ShowError(kSettingsErrorCaption, kSettingsErrorText);
        return false;
    }
    CLogFile& log = CLogFile::Instance();
    if (!info.GetUpsprigLogFileName().isEmpty())
        log.Open(CUtil::GetUserDataFolder() +
                     platform::Folders::toNativeSeparators(info.GetUpsprigLogFileName()),
                 true);

    m_guard = m_guardFolder.isEmpty() ? std::make_unique<CDuplicationProcess>()
                                      : std::make_unique<CDuplicationProcess>(m_guardFolder);
    if (m_guard->IsDuplicated(QString::fromLatin1(kGuardName))) {
        m_guard.reset();
        log.WriteText(QStringLiteral("CUpsprigApp::InitInstance() - 중복 실행"));
        ShowError(info.GetAppName(), kDuplicateText);
        return false;
    }

    const CCmdLineParser parser = CCmdLineParser::FromArguments(arguments);
    const auto value = [&parser](const char* key) {
        return parser.ValueOf(QString::fromLatin1(key)).value_or(QString());
    };
    QString version = value(kVersionKey).trimmed();
    const QString runMode = value(kRunModeKey);
    const QString argument = value(kArgumentKey).trimmed();
    log.WriteText(QStringLiteral("CUpsprigApp::InitInstance() - Argument:Version(%1), RunMode(%2)")
                      .arg(version, runMode));

    CUpsprigAgent& agent = m_agent ? *m_agent : CUpsprigAgent::Instance();
    agent.SetBeforeLauncherStart([this] { ReleaseGuard(); });
    bool started = false;
    if (runMode.toUpper() == QString::fromLatin1(kElevatedRunMode)) {
        started = agent.RunUAC(argument);
    } else {
        version = CheckVersionCharacters(version);
        started = agent.Run(version, argument);
    }
    if (!started) {
        log.Write("CUpsprigApp::InitInstance() - Can't run program.");
        ShowError(info.GetAppName(), kRunFailedText.arg(info.GetAppName()));
    }
    ReleaseGuard();
    return false;
}

int CUpsprigApp::ExitInstance() {
    ReleaseGuard();
    CLogFile& log = CLogFile::Instance();
    log.Write("CUpsprigApp::ExitInstance()");
    log.Close();
    return 0;
}

void CUpsprigApp::ReleaseGuard() {
    m_guard.reset();
}
