#include "launcher/CUpdaterAgent.h"

#include <exception>

#include "core/CLogFile.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CUpdateActionExtractZip.h"
#include "launcher/CUpdateActionINI.h"
#include "launcher/CUpdateActionWebDownload.h"
#include "launcher/CWebPage.h"

namespace {

void Log(const QString& text) {
    CLogFile::Instance().WriteText(text);
}

// Removes from the start of text a run of the characters in `set`.
void TrimStart(QString& text, QStringView set) {
    qsizetype count = 0;
    while (count < text.size() && set.contains(text[count]))
        ++count;
    text.remove(0, count);
}

void TrimEnd(QString& text, QStringView set) {
    qsizetype count = 0;
    while (count < text.size() && set.contains(text[text.size() - 1 - count]))
        ++count;
    text.chop(count);
}

// The reply as its lines are read: the line ends and blanks around the whole
// text removed (in the passes the server's replies need), then every CR. A
// TAB that ends the last line stays: it makes that line malformed, as it
// makes any other line.
QString NormalizeReply(QString reply) {
    static constexpr QStringView kLeadingPasses[] = {u"\r\n", u" ", u"\n", u"\r", u"\t"};
    static constexpr QStringView kTrailingPasses[] = {u"\r\n", u" ", u"\n", u"\r"};
    for (QStringView set : kLeadingPasses)
        TrimStart(reply, set);
    for (QStringView set : kTrailingPasses)
        TrimEnd(reply, set);
    reply.remove(u'\r');
    return reply;
}

bool IsUpdateList(const QString& reply) {
    const bool mentionsCommand = reply.contains(u"download") || reply.contains(u"update_ini") ||
                                 reply.contains(u"extract_zip");
    return mentionsCommand && !reply.contains(u"<TITLE>") && !reply.contains(u"<title>") &&
           !reply.contains(u"noupdate");
}

// command ":" p1 TAB p2 TAB p3 [TAB p4 [TAB p5]], p5 being the whole rest.
struct ListLine {
    QString command;
    QString fields[5];
};

bool SplitLine(const QString& line, ListLine& out) {
    const qsizetype colon = line.indexOf(u':');
    if (colon <= 0)
        return false;
    out.command = line.left(colon);
    qsizetype start = colon + 1;
    for (int field = 0; field < 2; ++field) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0)
            return false;
        out.fields[field] = line.mid(start, tab - start);
        start = tab + 1;
    }
    for (int field = 2; field < 4; ++field) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0) {
            out.fields[field] = line.mid(start);
            return !out.fields[field].isEmpty();
        }
        out.fields[field] = line.mid(start, tab - start);
        start = tab + 1;
    }
    out.fields[4] = line.mid(start);
    return !out.fields[4].isEmpty();
}

}  // namespace

CUpdaterAgent& CUpdaterAgent::Instance() {
    static CUpdaterAgent agent(UpdateEnvironment::FromInstances());
    return agent;
}

CUpdaterAgent::CUpdaterAgent(UpdateEnvironment environment)
    : environment_(std::move(environment)) {}

CUpdaterAgent::~CUpdaterAgent() = default;

bool CUpdaterAgent::LoadFromWeb(const QString& overrideUrl) {
    std::lock_guard guard(lock_);
    QString reply;
    bool fetched = false;
    auto fetch = [&](const QString& url) {
        return CWebPage::Post(url, QString(), reply, environment_.encode, kConnectTimeoutMs);
    };
    if (!overrideUrl.isEmpty()) {
        fetched = fetch(overrideUrl);
    } else {
        if (environment_.url.isEmpty() && environment_.url2.isEmpty())
            return false;
        if (!environment_.url.isEmpty())
            fetched = fetch(environment_.url);
        if (!fetched && !environment_.url2.isEmpty())
            fetched = fetch(environment_.url2);
    }
    if (!fetched) {
        Log(QStringLiteral("CUpdaterAgent::LoadFromWeb() - WebPageLoad failed."));
        return false;
    }
    return LoadFromReply(reply);
}

bool CUpdaterAgent::LoadFromReply(const QString& received) {
    std::lock_guard guard(lock_);
    const QString reply = NormalizeReply(received);
    if (!IsUpdateList(reply)) {
        Log(QStringLiteral("CUpdaterAgent::LoadFromWeb() - Invalid result LoadFromWeb(), %1")
                .arg(reply));
        return true;
    }
    try {
        const QStringList lines = reply.split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            AddLine(line);
        ApplySelfUpdateRule();
    } catch (const std::exception&) {
        Log(QStringLiteral("CUpdaterAgent::LoadFromWeb() - exception error"));
        return false;
    }
    return true;
}

void CUpdaterAgent::AddLine(const QString& text) {
    ListLine line;
    if (!SplitLine(text, line))
        return;
    const QString command = line.command.trimmed();
    if (command.startsWith(u"//"))
        return;
    QString* p = line.fields;
    if (command == u"download" || command == u"extract_zip") {
        const bool zip = command == u"extract_zip";
        for (int i = 0; i < 3; ++i)
            p[i] = p[i].trimmed();
        if (p[0].isEmpty() || p[2].isEmpty())
            return;
        if (p[1].isEmpty())
            p[1] = QStringLiteral(".");
        const bool added =
            zip ? Add_ExtractZip(p[0], p[1], p[2]) : Add_WebDownload(p[0], p[1], p[2]);
        if (!added)
            Log(QStringLiteral("CUpdaterAgent::LoadFromWeb() - [%1] Add failed. Param1(%2), "
                               "Param2(%3), Param3(%4)")
                    .arg(command, p[0], p[1], p[2]));
    } else if (command == u"update_ini") {
        for (int i = 0; i < 5; ++i)
            p[i] = p[i].trimmed();
        if (p[0].isEmpty() || p[1].isEmpty() || p[2].isEmpty() || p[4].isEmpty())
            return;
        if (!Add_UpdateIni(p[0], p[1], p[2], p[3], p[4]))
            Log(QStringLiteral("CUpdaterAgent::LoadFromWeb() - [update_ini] Add failed. "
                               "Param1(%1), Param2(%2), Param3(%3), Param4(%4)")
                    .arg(p[0], p[1], p[2], p[3]));
    } else {
        Log(QStringLiteral("CUpdaterAgent::LoadFromWeb() - Invalid command"));
    }
}

void CUpdaterAgent::ApplySelfUpdateRule() {
    std::unique_ptr<CUpdateActionBase> launcher;
    std::unique_ptr<CUpdateActionBase> upsprig;
    for (auto it = actions_.begin(); it != actions_.end();) {
        auto* download = (*it)->GetKind() == CUpdateActionBase::kWebDownload
                             ? static_cast<CUpdateActionWebDownload*>(it->get())
                             : nullptr;
        if (download && download->IsLauncherReplacement()) {
            launcher = std::move(*it);
            it = actions_.erase(it);
        } else if (download && download->IsUpsprigUpdate()) {
            upsprig = std::move(*it);
            it = actions_.erase(it);
        } else {
            ++it;
        }
    }

    const bool launcherPending = launcher != nullptr;
    if (launcherPending) {
        const QString version =
            static_cast<CUpdateActionWebDownload*>(launcher.get())->GetVersion();
        actions_.clear();
        actions_.push_back(std::move(launcher));
        if (environment_.executeAgent) {
            environment_.executeAgent->SetTarget(QLatin1String(CExecuteAgent::kUpsprigProgram));
            environment_.executeAgent->SetVersion(version, false);
        }
    }
    if (upsprig)
        actions_.push_back(std::move(upsprig));
    if (!launcherPending) {
        for (const auto& action : actions_) {
            if (action->IsNeedUpdate() && action->IsHistoryFile())
                historyPending_ = true;
        }
    }
}

int CUpdaterAgent::GetActionCount() {
    std::lock_guard guard(lock_);
    int count = 0;
    for (const auto& action : actions_) {
        if (action->IsNeedUpdate())
            ++count;
    }
    return count;
}

bool CUpdaterAgent::run(int count, int index, platform::WindowHandle window) {
    std::lock_guard guard(lock_);
    int position = 0;
    for (const auto& action : actions_) {
        if (!action->IsNeedUpdate() && !action->IsExecuted())
            continue;
        if (position == index)
            return action->run(count, index, window);
        ++position;
    }
    Log(QStringLiteral("CUpdateAgent::run() - no find updateaction."));
    return false;
}

bool CUpdaterAgent::Add_WebDownload(const QString& url, const QString& target,
                                    const QString& version) {
    std::lock_guard guard(lock_);
    auto action = std::make_unique<CUpdateActionWebDownload>(environment_, url, target, version);
    if (!action->IsValidation()) {
        Log(QStringLiteral(
            "CUpdaterAgent::Add_WebDownload() - Invalidation UpdateActionDownload."));
        return false;
    }
    actions_.push_back(std::move(action));
    return true;
}

bool CUpdaterAgent::Add_ExtractZip(const QString& url, const QString& target,
                                   const QString& version) {
    std::lock_guard guard(lock_);
    auto action = std::make_unique<CUpdateActionExtractZip>(environment_, url, target, version);
    if (!action->IsValidation()) {
        Log(QStringLiteral(
            "CUpdaterAgent::Add_ExtractZip() - Invalidation UpdateActionExtractZip."));
        return false;
    }
    actions_.insert(actions_.begin(), std::move(action));
    return true;
}

bool CUpdaterAgent::Add_UpdateIni(const QString& file, const QString& section, const QString& key,
                                  const QString& value, const QString& version) {
    std::lock_guard guard(lock_);
    auto action =
        std::make_unique<CUpdateActionINI>(environment_, file, section, key, value, version);
    if (!action->IsValidation()) {
        Log(QStringLiteral("CUpdaterAgent::Add_UpdateIni() - Invalidation UpdateActionINI."));
        return false;
    }
    actions_.push_back(std::move(action));
    return true;
}

void CUpdaterAgent::Clear() {
    std::lock_guard guard(lock_);
    actions_.clear();
}

bool CUpdaterAgent::IsHistoryPending() {
    std::lock_guard guard(lock_);
    return historyPending_;
}
