#include "client/popups/MessageArchiveMove.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "core/CShellFileOperation.h"

namespace fs = std::filesystem;

namespace {

constexpr qint64 kBlockBytes = 256 * 1024;

fs::path ToPath(const QString& text) {
    return fs::path(text.toStdString());
}

QString FromPath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Resolves links as far as the path exists; the rest is taken as written.
fs::path Resolved(const QString& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(ToPath(path), error);
    return error ? ToPath(path).lexically_normal() : resolved;
}

bool IsSameOrInside(const fs::path& inner, const fs::path& outer) {
    auto innerPart = inner.begin();
    for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart) {
        if (outerPart->empty())
            continue;  // the trailing separator of a folder
        if (innerPart == inner.end() || *innerPart != *outerPart)
            return false;
    }
    return true;
}

// A hidden name beside target that nothing uses yet.
fs::path StagingName(const fs::path& target) {
    static std::atomic<unsigned> count{0};
    const std::string base = ".tessaly-move-" + std::to_string(getpid()) + "-";
    for (;;) {
        const fs::path candidate = target.parent_path() / (base + std::to_string(count++));
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

struct PlannedFile {
    fs::path source;
    fs::path target;
    qint64 size = 0;
};

// What a copy is to do: the folders to have, parents first, and the files.
struct CopyPlan {
    std::vector<fs::path> folders;
    std::vector<PlannedFile> files;
    qint64 totalBytes = 0;
};

// Lists a source tree; false for anything but folders and regular files
// (a link or a device would be left behind when the sources are deleted).
bool PlanTree(const fs::path& source, const fs::path& target, CopyPlan& plan) {
    plan.folders.push_back(target);
    std::error_code error;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end;
         it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error)
            return false;
        const fs::path place = target / it->path().lexically_relative(source);
        if (fs::is_directory(status)) {
            plan.folders.push_back(place);
        } else if (fs::is_regular_file(status)) {
            const qint64 size = static_cast<qint64>(it->file_size(error));
            if (error)
                return false;
            plan.files.push_back({it->path(), place, size});
            plan.totalBytes += size;
        } else {
            return false;
        }
    }
    return !error;
}

// One copy in progress: what it made, so that it can be taken back.
class CopyRun {
public:
    CopyRun(const CopyPlan& plan, const MessageArchiveMove::Progress& progress)
        : m_plan(plan), m_progress(progress) {}

    MessageArchiveMove::Outcome Run() {
        if (!m_progress(0, m_plan.totalBytes))
            return TakeBack(MessageArchiveMove::Outcome::Cancelled);
        if (!MakeFolders())
            return TakeBack(MessageArchiveMove::Outcome::Failed);
        for (const PlannedFile& file : m_plan.files) {
            const MessageArchiveMove::Outcome outcome = Stage(file);
            if (outcome != MessageArchiveMove::Outcome::Copied)
                return TakeBack(outcome);
        }
        if (!RenameIntoPlace())
            return TakeBack(MessageArchiveMove::Outcome::Failed);
        return MessageArchiveMove::Outcome::Copied;
    }

private:
    bool MakeFolders() {
        for (const fs::path& folder : m_plan.folders) {
            std::error_code error;
            const fs::file_status status = fs::symlink_status(folder, error);
            if (fs::is_directory(status))
                continue;
            if (fs::exists(status) || !fs::create_directory(folder, error) || error)
                return false;
            m_madeFolders.push_back(folder);
        }
        return true;
    }

    MessageArchiveMove::Outcome Stage(const PlannedFile& file) {
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(file.target, error)))
            return MessageArchiveMove::Outcome::Failed;
        const fs::path staging = StagingName(file.target);
        m_staged.push_back({staging, file.target});
        QFile in(FromPath(file.source));
        QFile out(FromPath(staging));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            return MessageArchiveMove::Outcome::Failed;
        qint64 copied = 0;
        while (!in.atEnd()) {
            const QByteArray block = in.read(kBlockBytes);
            if (block.isEmpty() || out.write(block) != block.size())
                return MessageArchiveMove::Outcome::Failed;
            copied += block.size();
            if (!m_progress(m_doneBytes + copied, m_plan.totalBytes))
                return MessageArchiveMove::Outcome::Cancelled;
        }
        if (in.error() != QFileDevice::NoError || copied != file.size || !out.flush())
            return MessageArchiveMove::Outcome::Failed;
        out.close();
        fs::last_write_time(staging, fs::last_write_time(file.source, error), error);
        m_doneBytes += copied;
        return MessageArchiveMove::Outcome::Copied;
    }

    bool RenameIntoPlace() {
        while (!m_staged.empty()) {
            const auto [staging, target] = m_staged.back();
            std::error_code error;
            const bool existed = fs::exists(fs::symlink_status(target, error));
            fs::rename(staging, target, error);
            if (error)
                return false;
            m_staged.pop_back();
            if (!existed)
                m_placed.push_back(target);
        }
        return true;
    }

    MessageArchiveMove::Outcome TakeBack(MessageArchiveMove::Outcome outcome) {
        std::error_code ignored;
        for (const auto& [staging, target] : m_staged)
            fs::remove(staging, ignored);
        for (const fs::path& placed : m_placed)
            fs::remove(placed, ignored);
        // Innermost first; a folder that holds something not ours stays.
        for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
            fs::remove(*folder, ignored);
        return outcome;
    }

    const CopyPlan& m_plan;
    const MessageArchiveMove::Progress& m_progress;
    qint64 m_doneBytes = 0;
    std::vector<fs::path> m_madeFolders;
    std::vector<std::pair<fs::path, fs::path>> m_staged;
    std::vector<fs::path> m_placed;
};

}  // namespace

const QStringList& MessageArchiveMove::KindFolders() {
    static const QStringList kinds = {
        QStringLiteral("ReceiveFile"),         QStringLiteral("SendFile"),
        QStringLiteral("ReceiveMessage"),      QStringLiteral("SendMessage"),
        QStringLiteral("WhisperBackup"),       QStringLiteral("ChatBackup"),
        QStringLiteral("ReceiveGroupMessage"), QStringLiteral("SendGroupMessage"),
    };
    return kinds;
}

MessageArchiveMove::MessageArchiveMove(QString oldRoot, QString newRoot)
    : m_oldRoot(std::move(oldRoot)), m_newRoot(std::move(newRoot)) {
    for (const QString& kind : KindFolders())
        if (QFileInfo(m_oldRoot + kind).isDir())
            m_sources.append(m_oldRoot + kind);
}

bool MessageArchiveMove::SourcesOverlapTarget() const {
    for (const QString& source : m_sources) {
        const fs::path from = Resolved(source);
        for (const QString& other : m_sources) {
            const fs::path to = Resolved(m_newRoot + QFileInfo(other).fileName());
            if (IsSameOrInside(from, to) || IsSameOrInside(to, from))
                return true;
        }
    }
    return false;
}

MessageArchiveMove::Outcome MessageArchiveMove::Copy(const Progress& progress) const {
    CopyPlan plan;
    for (const QString& source : m_sources)
        if (!PlanTree(ToPath(source), ToPath(m_newRoot + QFileInfo(source).fileName()), plan))
            return Outcome::Failed;
    return CopyRun(plan, progress).Run();
}

void MessageArchiveMove::RemoveSources() const {
    if (m_sources.isEmpty())
        return;
    CShellFileOperation removal;
    for (const QString& source : m_sources)
        removal.AddSourceFile(source);
    removal.SetOperation(CShellFileOperation::kDelete, 0, false, false, false, true, true, false,
                         true);
    removal.Go();
}
