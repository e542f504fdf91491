#include "launcher/upsprig/CUpsprigAgent.h"

#include <cerrno>
#include <cstdio>
#include <thread>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "core/CDuplicationProcess.h"
#include "core/CLogFile.h"
#include "core/CProcess.h"
#include "core/CUtil.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfo.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "platform/SuiteProgramEnder.h"

namespace {

constexpr qint64 kCopyBlockBytes = 64 * 1024;

// A program file must stay runnable by its owner, whatever the old one allowed.
constexpr QFileDevice::Permissions kOwnerAccess = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                  QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kNewProgramAccess =
    kOwnerAccess | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
    QFileDevice::ExeOther;

bool CopyInto(QFile& from, QFile& to) {
    QByteArray block;
    while (!(block = from.read(kCopyBlockBytes)).isEmpty()) {
        if (to.write(block) != block.size())
            return false;
    }
    return from.error() == QFileDevice::NoError && to.flush();
}

}  // namespace

CUpsprigAgent& CUpsprigAgent::Instance() {
    static CUpsprigAgent agent{Parts()};
    return agent;
}

CUpsprigAgent::CUpsprigAgent(Parts parts) : m_parts(std::move(parts)) {
    if (m_parts.folder.isEmpty())
        m_parts.folder = CUtil::GetModuleFolder();
    if (!m_parts.isRunning)
        m_parts.isRunning = [](const QString& program) { return CProcess::IsRunning(program); };
    if (!m_parts.terminate)
        m_parts.terminate = [](const QString& program) {
            return platform::SuiteProgramEnder::end(
                       program, platform::SuiteProgramEnder::Instances::First) > 0;
        };
    if (!m_parts.start)
        m_parts.start = &platform::ProcessLauncher::start;
    if (!m_parts.sleep)
        m_parts.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
}

CUpsprigAgent::~CUpsprigAgent() = default;

void CUpsprigAgent::SetBeforeLauncherStart(std::function<void()> call) {
    m_parts.beforeLauncherStart = std::move(call);
}

QString CUpsprigAgent::SourcePath() const {
    return m_parts.folder + QString::fromLatin1(kTargetName) + QString::fromLatin1(kNewSuffix);
}

QString CUpsprigAgent::TargetPath() const {
    return m_parts.folder + QString::fromLatin1(kTargetName);
}

bool CUpsprigAgent::IsLauncherGuardHeld() const {
    CDuplicationProcess probe = m_parts.guardFolder.isEmpty()
                                    ? CDuplicationProcess()
                                    : CDuplicationProcess(m_parts.guardFolder);
    return probe.IsDuplicated(QString::fromLatin1(kLauncherGuardName));
}

void CUpsprigAgent::Wait() {
    const QString target = TargetPath();
    if (!QFileInfo::exists(target)) {
        CLogFile::Instance().WriteText(QStringLiteral("CUpsprigAgent::Wait() - No find file:") +
                                       target);
        return;
    }
    const QString program = QString::fromLatin1(kTargetName);
    for (int check = 0; check < kWaitChecks; ++check) {
        if (!IsLauncherGuardHeld() && !m_parts.isRunning(program))
            return;
        m_parts.sleep(kWaitPause);
    }
}

// The new file is written beside the old one and renamed over it: a running
// program file keeps its old content for whoever runs it, and a copy that
// breaks off never leaves half a program behind.
bool CUpsprigAgent::ReplaceTarget(int* error) {
    const QString target = TargetPath();
    QFile source(SourcePath());
    if (!source.open(QIODevice::ReadOnly)) {
        *error = errno;
        return false;
    }
    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));
    if (!copy.open()) {
        *error = errno;
        return false;
    }
    const QFileDevice::Permissions access =
        QFileInfo::exists(target) ? QFile::permissions(target) | kOwnerAccess : kNewProgramAccess;
    if (!CopyInto(source, copy) || !copy.setPermissions(access)) {
        *error = errno;
        return false;
    }
    copy.close();
    if (std::rename(QFile::encodeName(copy.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        *error = errno;
        return false;
    }
    copy.setAutoRemove(false);
    return true;
}

bool CUpsprigAgent::UpdateLauncher(const QString& version) {
    CLogFile& log = CLogFile::Instance();
    const QString source = SourcePath();
    const QString target = TargetPath();
    if (!QFileInfo::exists(source)) {
        log.WriteText(QStringLiteral("CUpsprigAgent::UpdateLauncher() - No find file:") + source);
        return false;
    }
    const QString program = QString::fromLatin1(kTargetName);
    m_parts.terminate(program);
    int error = 0;
    bool replaced = ReplaceTarget(&error);
    if (!replaced) {
        m_parts.terminate(program);
        QFile::setPermissions(target, QFile::permissions(target) | kOwnerAccess);
        replaced = ReplaceTarget(&error);
        if (!replaced)
            log.WriteText(QStringLiteral("CUpsprigAgent::UpdateLauncher() - File copy "
                                         "failed:SRC(%1), DEST(%2), ErrNum:%3")
                              .arg(source, target)
                              .arg(error));
    }
    QFile::setPermissions(source, QFile::permissions(source) | kOwnerAccess);
    QFile::remove(source);
    if (!replaced)
        return false;

    CFileVersionInfoAgent& registry =
        m_parts.registry ? *m_parts.registry : CFileVersionInfoAgent::Instance();
    const QString relativePath = QStringLiteral(".\\") + program;
    if (!registry.SetFileVersion(relativePath, version))
        log.WriteText(QStringLiteral("CUpsprigAgent::UpdateLauncher() - SetFileVersion() failed. "
                                     "RelativeFilePath(%1), FileVersion(%2)")
                          .arg(NormalizeRelativePath(relativePath), version));
    registry.Save();
    return true;
}

platform::LaunchRequest CUpsprigAgent::LauncherRequest(const QString& folder,
                                                       const QString& arguments,
                                                       const QStringList& extraArguments) {
    CExecuteAgent launcher(QString::fromLatin1(kTargetName), folder);
    launcher.SetArguments(CExecuteAgent::SplitArguments(arguments));
    platform::LaunchRequest request = launcher.BuildRequest();
    request.arguments.append(extraArguments);
    return request;
}

bool CUpsprigAgent::StartLauncher(const QStringList& extraArguments, const QString& arguments) {
    if (m_parts.beforeLauncherStart)
        m_parts.beforeLauncherStart();
    return m_parts.start(LauncherRequest(m_parts.folder, arguments, extraArguments)).has_value();
}

bool CUpsprigAgent::ExecuteLauncher(const QString& arguments) {
    if (StartLauncher({}, arguments))
        return true;
    CLogFile::Instance().WriteText(
        QStringLiteral("CUpsprigAgent::ExecuteLauncher() - Can't run program:") + TargetPath());
    return false;
}

bool CUpsprigAgent::Run(const QString& version, const QString& arguments) {
    Wait();
    if (IsValidVersion(version))
        UpdateLauncher(version);
    else
        CLogFile::Instance().WriteText(
            QStringLiteral("CUpsprigAgent::Run() - InvalidVersionString:") + version);
    return ExecuteLauncher(arguments);
}

bool CUpsprigAgent::RunUAC(const QString& arguments) {
    Wait();
    const QString runMode = QStringLiteral("/%1:%2").arg(QString::fromLatin1(kRunModeKey),
                                                         QString::fromLatin1(kElevatedRunMode));
    return StartLauncher({runMode}, arguments);
}
