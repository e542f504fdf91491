#include "launcher/CExecuteAgent.h"

#include <algorithm>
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

// Any white space is quoted, not only the blanks that split the text: Upsprig
// trims the text it is handed, which would eat white space at either end.
bool needsQuotes(const QString& token) {
    return token.isEmpty() || token.contains(u'"') ||
           std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.isSpace(); });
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
      starter_(std::move(starter)) {
    choice_.target = executeFile;
}

void CExecuteAgent::SetTarget(const QString& fileName) {
    std::lock_guard guard(lock_);
    choice_.target = fileName;
}

QString CExecuteAgent::GetTarget() const {
    return CurrentChoice().target;
}

void CExecuteAgent::SetVersion(const QString& version, bool elevationHandOver) {
    std::lock_guard guard(lock_);
    choice_.version = version;
    choice_.elevationHandOver = elevationHandOver;
}

QString CExecuteAgent::GetVersion() const {
    return CurrentChoice().version;
}

bool CExecuteAgent::IsElevationHandOver() const {
    return CurrentChoice().elevationHandOver;
}

void CExecuteAgent::SetArguments(const QStringList& tokens) {
    std::lock_guard guard(lock_);
    choice_.arguments = tokens;
}

QStringList CExecuteAgent::GetArguments() const {
    return CurrentChoice().arguments;
}

CExecuteAgent::Choice CExecuteAgent::CurrentChoice() const {
    std::lock_guard guard(lock_);
    return choice_;
}

platform::LaunchRequest CExecuteAgent::BuildRequest() const {
    return RequestFor(CurrentChoice());
}

platform::LaunchRequest CExecuteAgent::RequestFor(const Choice& choice) const {
    platform::LaunchRequest request;
    request.program = programFolder_ + platform::Folders::toNativeSeparators(choice.target);
    request.workingFolder = programFolder_;
    if (!choice.elevationHandOver && choice.target == executeFile_) {
        const QString prefix = QLatin1String(kArgumentPrefix);
        for (const QString& token : choice.arguments) {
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
    if (choice.elevationHandOver)
        request.arguments.append(switchText(kRunModeKey, QLatin1String(kRunModeUac)));
    else if (!choice.version.isEmpty())
        request.arguments.append(switchText(kVersionKey, choice.version));
    request.arguments.append(switchText(kArgumentKey, platform::SecretHandOver::placeholder(0)));
    request.secrets.append(JoinArguments(choice.arguments));
    return request;
}

bool CExecuteAgent::Execute(bool& accessDenied) {
    accessDenied = false;
    const Choice choice = CurrentChoice();
    log(QStringLiteral("CExecuteAgent::Execute() - ExecuteFileName(%1)").arg(choice.target));
    const platform::LaunchRequest request = RequestFor(choice);
    const StartOutcome outcome = starter_(request);
    if (outcome.started)
        return true;
    if (choice.elevationHandOver) {
        accessDenied = outcome.accessDenied;
        return false;
    }
    const QString versionArgument = choice.version.isEmpty() || choice.target == executeFile_
                                        ? QString()
                                        : switchText(kVersionKey, choice.version);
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
