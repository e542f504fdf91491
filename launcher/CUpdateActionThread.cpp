#include "launcher/CUpdateActionThread.h"

#include <thread>

#include "core/CLogFile.h"
#include "core/CProcess.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CLauncherInfoXML.h"
#include "launcher/CUpdaterAgent.h"
#include "launcher/CalcProgress.h"
#include "launcher/UpdateMessages.h"
#include "platform/MessageDispatcher.h"

namespace {

// The thread message that makes the worker do its work, once.
constexpr std::uint32_t kRunMessage = platform::WM_APP + 1;

}  // namespace

CUpdateActionThread::Parts CUpdateActionThread::ProgramParts(bool elevationNeeded) {
    Parts parts;
    parts.updater = &CUpdaterAgent::Instance();
    parts.executor = &CExecuteAgent::Instance();
    parts.info = &CLauncherInfoXML::Instance();
    parts.elevationNeeded = elevationNeeded;
    parts.isRunning = [](const QString& program) { return CProcess::IsRunning(program); };
    parts.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    return parts;
}

CUpdateActionThread::CUpdateActionThread(Parts parts)
    : m_parts(std::move(parts)), m_thread(*this, QStringLiteral("CUpdateActionThread")) {}

CUpdateActionThread::~CUpdateActionThread() {
    m_thread.stop();
}

void CUpdateActionThread::Prepare(platform::WindowHandle window, const QString& overrideUrl) {
    m_window = window;
    m_overrideUrl = overrideUrl;
}

bool CUpdateActionThread::Start(platform::WindowHandle window, const QString& overrideUrl) {
    Prepare(window, overrideUrl);
    return m_thread.start() && m_thread.post(kRunMessage);
}

void CUpdateActionThread::PostQuit() {
    m_thread.post(platform::WM_QUIT);
}

bool CUpdateActionThread::WaitForEnd(std::chrono::milliseconds timeout) {
    return m_thread.waitForEnd(timeout);
}

void CUpdateActionThread::onThreadMessage(const platform::ThreadMessage& message) {
    if (message.message == kRunMessage)
        Run();
}

void CUpdateActionThread::Run() {
    CLogFile& log = CLogFile::Instance();
    CUpdaterAgent& updater = *m_parts.updater;
    if (!updater.LoadFromWeb(m_overrideUrl)) {
        log.Write("CUpdateActionThread::Run() - LogFromWeb() failed.");
        platform::postMessage(m_window, kUpdateNoServerMessage);
        return;
    }
    const int count = updater.GetActionCount();
    platform::sendMessage(m_window, kUpdateActionCountMessage, 0, count);
    log.Write("CUpdateActionThread::Run() - UpdateActionCount(%d)", count);

    if (count == 0) {
        platform::postMessage(m_window, kUpdateProgressMessage, 0,
                              CalcProgress(m_parts.info->GetProgressWidth(), 1, 0, 100, 100));
    } else if (m_parts.elevationNeeded) {
        m_parts.executor->SetVersion(QString(), true);
        m_parts.executor->SetTarget(QString::fromLatin1(CExecuteAgent::kUpsprigProgram));
    } else {
        WaitForTargetEnd();
        for (int index = 0; index < count; ++index) {
            if (!updater.run(count, index, m_window))
                log.Write("CUpdateActionThread::Run() - UpdateActionCount(%d) failed.", count);
        }
    }
    PostUntilTaken(kUpdateDoneMessage);
}

bool CUpdateActionThread::IsTargetRunning(const QString& executeFile) {
    if (m_parts.isRunning(executeFile))
        return true;
    const QString shortName = executeFile.left(kShortProgramNameLength);
    return shortName != executeFile && m_parts.isRunning(shortName);
}

// The target's files cannot be replaced well while it runs; it gets a few
// seconds to end (the client starts Launcher as it exits), then the update
// goes on regardless.
void CUpdateActionThread::WaitForTargetEnd() {
    const QString executeFile = m_parts.info->GetExecuteFile();
    if (executeFile.isEmpty())
        return;
    for (int check = 0; check < kTargetEndChecks; ++check) {
        if (!IsTargetRunning(executeFile))
            return;
        m_parts.sleep(kTargetEndCheckPause);
    }
}

// A post fails only for a window that is gone; while the window lives the
// report is retried until it is taken.
void CUpdateActionThread::PostUntilTaken(std::uint32_t message) {
    while (!platform::postMessage(m_window, message)) {
        if (!platform::isWindow(m_window))
            return;
        m_parts.sleep(kPostRetryPause);
    }
}
