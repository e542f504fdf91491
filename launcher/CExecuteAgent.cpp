#include "launcher/CExecuteAgent.h"

#include <cerrno>
#include <unistd.h>

#include <QFile>

#include "core/CLogFile.h"
#include "core/CUtil.h"
#include "launcher/CLauncherInfoXML.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/SecretHandOver.h"

namespace {

QString folderWithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString switchText(const char* key, const QString& value) {
    return u'/' + QLatin1String(key) + u':' + value;
}

bool needsQuotes(const QString& token) {
    return token.isEmpty() || token.contains(u' ') || token.contains(u'\t') || token.contains(u'"');
}

// Quotes a token so the Windows run-time's rules read it back: backslashes
// are literal unless they come before a double quote, where they are doubled
// and the quote itself is escaped.
QString quoted(const QString& token) {
    QString text = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (QChar c : token) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            text += QString(backslashes * 2 + 1, u'\\');
            text += u'"';
        } else {
            text += QString(backslashes, u'\\');
            text += c;
        }
        backslashes = 0;
    }
    text += QString(backslashes * 2, u'\\');
    text += u'"';
    return text;
}

void log(const QString& message) {
    CLogFile::Instance().WriteText(message);
}

}  // namespace

CExecuteAgent::StartOutcome CExecuteAgent::StartProcess(const platform::LaunchRequest& request) {
    StartOutcome outcome;
    outcome.started = platform::ProcessLauncher::start(request).has_value();
    if (!outcome.started) {
        const QByteArray program = QFile::encodeName(request.program);
        outcome.accessDenied = ::access(program.constData(), X_OK) != 0 && errno == EACCES;
    }
    return outcome;
}

CExecuteAgent& CExecuteAgent::Instance() {
    static CExecuteAgent instance(CLauncherInfoXML::Instance().GetExecuteFile(),
                                  CUtil::GetModuleFolder());
    return instance;
}

CExecuteAgent::CExecuteAgent(const QString& executeFile, const QString& programFolder,
                             Starter starter)
    : executeFile_(executeFile),
      programFolder_(folderWithSlash(programFolder)),
      starter_(std::move(starter)),
      target_(executeFile) {}

void CExecuteAgent::SetTarget(const QString& fileName) {
    std::lock_guard guard(lock_);
    target_ = fileName;
}

QString CExecuteAgent::GetTarget() const {
    std::lock_guard guard(lock_);
    return target_;
}

void CExecuteAgent::SetVersion(const QString& version, bool elevationHandOver) {
    std::lock_guard guard(lock_);
    version_ = version;
    elevationHandOver_ = elevationHandOver;
}

QString CExecuteAgent::GetVersion() const {
    std::lock_guard guard(lock_);
    return version_;
}

bool CExecuteAgent::IsElevationHandOver() const {
    std::lock_guard guard(lock_);
    return elevationHandOver_;
}

void CExecuteAgent::SetArguments(const QStringList& tokens) {
    std::lock_guard guard(lock_);
    arguments_ = tokens;
}

QStringList CExecuteAgent::GetArguments() const {
    std::lock_guard guard(lock_);
    return arguments_;
}

platform::LaunchRequest CExecuteAgent::BuildRequest() const {
    std::lock_guard guard(lock_);
    platform::LaunchRequest request;
    request.program = programFolder_ + platform::Folders::toNativeSeparators(target_);
    request.workingFolder = programFolder_;
    if (!elevationHandOver_ && target_ == executeFile_) {
        const QString prefix = QLatin1String(kArgumentPrefix);
        for (const QString& token : arguments_) {
            if (token.startsWith(prefix)) {
                request.arguments.append(
                    prefix + platform::SecretHandOver::placeholder(request.secrets.size()));
                request.secrets.append(token.mid(prefix.size()));
            } else {
                request.arguments.append(token);
            }
        }
        return request;
    }
    if (elevationHandOver_)
        request.arguments.append(switchText(kRunModeKey, QLatin1String(kRunModeUac)));
    else if (!version_.isEmpty())
        request.arguments.append(switchText(kVersionKey, version_));
    request.arguments.append(switchText(kArgumentKey, platform::SecretHandOver::placeholder(0)));
    request.secrets.append(JoinArguments(arguments_));
    return request;
}

bool CExecuteAgent::Execute(bool& accessDenied) {
    accessDenied = false;
    const platform::LaunchRequest request = BuildRequest();
    const bool handOver = IsElevationHandOver();
    const QString version = GetVersion();
    log(QStringLiteral("CExecuteAgent::Execute() - ExecuteFileName(%1)").arg(GetTarget()));
    const StartOutcome outcome = starter_(request);
    if (outcome.started)
        return true;
    if (handOver) {
        accessDenied = outcome.accessDenied;
        return false;
    }
    const QString versionArgument = version.isEmpty() || GetTarget() == executeFile_
                                        ? QString()
                                        : switchText(kVersionKey, version);
    log(QStringLiteral("CExecuteAgent::Execute() - ExecuteFileFullPath(%1), FileVersionArg(%2)")
            .arg(request.program, versionArgument));
    return false;
}

QString CExecuteAgent::JoinArguments(const QStringList& tokens) {
    QStringList parts;
    parts.reserve(tokens.size());
    for (const QString& token : tokens)
        parts.append(needsQuotes(token) ? quoted(token) : token);
    return parts.join(u' ');
}

QStringList CExecuteAgent::SplitArguments(const QString& text) {
    // The splitter reads a program name first; it is given one to drop.
    QStringList words = platform::ProcessLauncher::splitCommandLine(QStringLiteral("x ") + text);
    if (!words.isEmpty())
        words.removeFirst();
    return words;
}
