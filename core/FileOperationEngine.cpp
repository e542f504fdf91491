#include "core/FileOperationEngine.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>

namespace fs = std::filesystem;

namespace {

constexpr int kFirstCollisionNumber = 2;
constexpr int kLastCollisionNumber = 9999;
const QString kAnyName = QStringLiteral("*");
const QString kAnyNameWithDot = QStringLiteral("*.*");

fs::path toPath(const QString& text) {
    return fs::path(QFile::encodeName(text).toStdString());
}

QString fromPath(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

bool isPresent(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

bool isFolder(const fs::path& path) {
    std::error_code ignored;
    return fs::is_directory(fs::symlink_status(path, ignored));
}

bool isFolderOrLinkToOne(const fs::path& path) {
    std::error_code ignored;
    return fs::is_directory(fs::status(path, ignored));
}

fs::path folderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

fs::path resolved(const fs::path& path) {
    std::error_code ignored;
    const fs::path absolute = fs::absolute(path, ignored);
    const fs::path canonical = fs::weakly_canonical(absolute, ignored);
    return canonical.empty() ? absolute.lexically_normal() : canonical;
}

bool isBelow(const fs::path& path, const fs::path& folder) {
    const fs::path relative = resolved(path).lexically_relative(resolved(folder));
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

bool isSameItem(const fs::path& first, const fs::path& second) {
    std::error_code ignored;
    return fs::equivalent(first, second, ignored);
}

bool hasWildcard(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

bool wildcardMatches(QStringView pattern, QStringView name) {
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

// "name (2).ext" for a file, "name (2)" for a folder or a name without an
// extension, counting up until the name is free.
std::optional<fs::path> freeName(const fs::path& taken) {
    const QString name = fromPath(taken.filename());
    const qsizetype dot = isFolder(taken) ? -1 : name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int number = kFirstCollisionNumber; number <= kLastCollisionNumber; ++number) {
        const fs::path candidate =
            taken.parent_path() /
            toPath(stem + QStringLiteral(" (") + QString::number(number) + u')' + extension);
        if (!isPresent(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A hidden name beside target, for writing a copy before it replaces target.
// It leaves out target's name, which may already be as long as a name can be;
// the process id and a count keep copies running at the same time apart.
fs::path temporarySibling(const fs::path& target) {
    static std::atomic<unsigned> count{0};
    const std::string base = ".tessaly-copy-" + std::to_string(getpid()) + "-";
    for (;;) {
        const fs::path candidate = target.parent_path() / (base + std::to_string(count++));
        if (!isPresent(candidate)) {
            return candidate;
        }
    }
}

int errorOf(const std::error_code& error) {
    return error ? error.value() : 0;
}

// As file managers do; a copy whose time could not be set is still a copy.
void keepModificationTime(const fs::path& source, const fs::path& copy) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(source, error);
    if (!error) {
        fs::last_write_time(copy, time, error);
    }
}

int replaceWithCopy(const fs::path& source, const fs::path& target) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(source, error);
    if (error) {
        return error.value();
    }
    if (isFolder(target)) {
        return EISDIR;
    }
    const fs::path temporary = temporarySibling(target);
    if (fs::is_symlink(status)) {
        fs::copy_symlink(source, temporary, error);
    } else if (fs::is_regular_file(status)) {
        fs::copy_file(source, temporary, fs::copy_options::none, error);
        keepModificationTime(source, temporary);
    } else {
        return ENOTSUP;
    }
    if (!error) {
        fs::rename(temporary, target, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return errorOf(error);
}

std::vector<fs::path> childrenOf(const fs::path& folder, std::error_code& error) {
    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        children.push_back(it->path());
    }
    return children;
}

int copyItem(const fs::path& source, const fs::path& target);

int copyFolder(const fs::path& source, const fs::path& target) {
    std::error_code error;
    if (isPresent(target) && !isFolder(target)) {
        return ENOTDIR;
    }
    if (!isPresent(target)) {
        fs::create_directory(target, source, error);
        if (error) {
            return error.value();
        }
    }
    for (const fs::path& child : childrenOf(source, error)) {
        if (const int failure = copyItem(child, target / child.filename())) {
            return failure;
        }
    }
    return errorOf(error);
}

int copyItem(const fs::path& source, const fs::path& target) {
    return isFolder(source) ? copyFolder(source, target) : replaceWithCopy(source, target);
}

int moveItem(const fs::path& source, const fs::path& target);

int mergeFolder(const fs::path& source, const fs::path& target) {
    std::error_code error;
    for (const fs::path& child : childrenOf(source, error)) {
        if (const int failure = moveItem(child, target / child.filename())) {
            return failure;
        }
    }
    if (!error) {
        fs::remove(source, error);
    }
    return errorOf(error);
}

int moveItem(const fs::path& source, const fs::path& target) {
    const bool sourceIsFolder = isFolder(source);
    if (isPresent(target) && sourceIsFolder != isFolder(target)) {
        return sourceIsFolder ? ENOTDIR : EISDIR;
    }
    if (sourceIsFolder && isPresent(target)) {
        return mergeFolder(source, target);
    }
    std::error_code error;
    fs::rename(source, target, error);
    if (error != std::errc::cross_device_link) {
        return errorOf(error);
    }
    if (const int failure = copyItem(source, target)) {
        return failure;
    }
    fs::remove_all(source, error);
    return errorOf(error);
}

class OperationRun {
public:
    OperationRun(FileOperationEngine::Options options, FileOperationEngine::Function function)
        : options_(options), function_(function) {}

    int execute(const QStringList& sources, const QStringList& destinations) const {
        if (function_ == FileOperationEngine::Function::Rename) {
            return renameAll(sources, destinations);
        }
        for (qsizetype i = 0; i < sources.size(); ++i) {
            std::vector<fs::path> items;
            bool pattern = false;
            if (const int failure = expand(sources[i], items, pattern)) {
                return failure;
            }
            const int failure =
                function_ == FileOperationEngine::Function::Delete
                    ? removeAll(items)
                    : transferAll(items, pattern, sources.size(), destinationFor(destinations, i));
            if (failure) {
                return failure;
            }
        }
        return 0;
    }

private:
    QString destinationFor(const QStringList& destinations, qsizetype index) const {
        if (destinations.isEmpty()) {
            return QString();
        }
        return options_.multipleDestinations && index < destinations.size() ? destinations[index]
                                                                            : destinations.first();
    }

    // The items a source names: itself, or what its wildcard last part
    // matches in its folder.
    int expand(const QString& sourceText, std::vector<fs::path>& items, bool& pattern) const {
        const QString source = QDir::cleanPath(sourceText);
        if (source.isEmpty()) {
            return ENOENT;
        }
        const fs::path path = toPath(source);
        const QString name = fromPath(path.filename());
        pattern = hasWildcard(name);
        if (!pattern) {
            if (!isPresent(path)) {
                return ENOENT;
            }
            items.push_back(path);
            return 0;
        }
        const QString wanted = name == kAnyNameWithDot ? kAnyName : name;
        std::error_code error;
        for (const fs::path& child : childrenOf(folderOf(path), error)) {
            if (options_.filesOnly && isFolderOrLinkToOne(child)) {
                continue;
            }
            if (wildcardMatches(wanted, fromPath(child.filename()))) {
                items.push_back(child);
            }
        }
        return errorOf(error);
    }

    int removeAll(const std::vector<fs::path>& items) const {
        for (const fs::path& item : items) {
            if (options_.deleteToTrash) {
                if (!QFile::moveToTrash(fromPath(item))) {
                    return EIO;
                }
                continue;
            }
            std::error_code error;
            fs::remove_all(item, error);
            if (error) {
                return error.value();
            }
        }
        return 0;
    }

    // A destination is a folder to put the items into when it says so
    // (ends with "/"), is an existing folder, or receives several items;
    // otherwise it is the new path of the one item.
    int transferAll(const std::vector<fs::path>& items, bool pattern, qsizetype sourceCount,
                    const QString& destination) const {
        if (destination.isEmpty()) {
            return ENOENT;
        }
        const fs::path destinationPath = toPath(QDir::cleanPath(destination));
        const bool intoFolder = pattern || destination.endsWith(u'/') ||
                                (!options_.multipleDestinations &&
                                 (sourceCount > 1 || isFolderOrLinkToOne(destinationPath)));
        if (intoFolder) {
            std::error_code error;
            fs::create_directories(destinationPath, error);
            if (error) {
                return error.value();
            }
        }
        for (const fs::path& item : items) {
            if (item.filename().empty()) {
                return EINVAL;
            }
            const fs::path target =
                intoFolder ? destinationPath / item.filename() : destinationPath;
            if (const int failure = transfer(item, target)) {
                return failure;
            }
        }
        return 0;
    }

    int transfer(const fs::path& source, fs::path target) const {
        if (isPresent(target)) {
            if (options_.renameOnCollision) {
                const std::optional<fs::path> free = freeName(target);
                if (!free) {
                    return EEXIST;
                }
                target = *free;
            } else if (isSameItem(source, target)) {
                return EINVAL;
            }
        }
        if (isFolder(source) && isBelow(target, source)) {
            return EINVAL;
        }
        std::error_code error;
        fs::create_directories(folderOf(target), error);
        if (error) {
            return error.value();
        }
        return function_ == FileOperationEngine::Function::Copy ? copyItem(source, target)
                                                                : moveItem(source, target);
    }

    int renameAll(const QStringList& sources, const QStringList& destinations) const {
        if (sources.size() != destinations.size()) {
            return EINVAL;
        }
        for (qsizetype i = 0; i < sources.size(); ++i) {
            if (const int failure = renameOne(sources[i], destinations[i])) {
                return failure;
            }
        }
        return 0;
    }

    // The new name stays in the source's folder: a plain name, or a path
    // whose folder is that same folder.
    int renameOne(const QString& sourceText, const QString& newName) const {
        const fs::path source = toPath(QDir::cleanPath(sourceText));
        if (sourceText.isEmpty() || hasWildcard(fromPath(source.filename()))) {
            return EINVAL;
        }
        if (!isPresent(source)) {
            return ENOENT;
        }
        const QString cleanName = QDir::cleanPath(newName);
        fs::path target =
            cleanName.contains(u'/') ? toPath(cleanName) : folderOf(source) / toPath(cleanName);
        const fs::path name = target.filename();
        if (newName.isEmpty() || name.empty() || name == "." || name == "..") {
            return EINVAL;
        }
        if (resolved(folderOf(target)) != resolved(folderOf(source))) {
            return EINVAL;
        }
        if (target.filename() == source.filename()) {
            return 0;
        }
        if (isPresent(target)) {
            const std::optional<fs::path> free =
                options_.renameOnCollision ? freeName(target) : std::nullopt;
            if (!free) {
                return EEXIST;
            }
            target = *free;
        }
        std::error_code error;
        fs::rename(source, target, error);
        return errorOf(error);
    }

    FileOperationEngine::Options options_;
    FileOperationEngine::Function function_;
};

}  // namespace

int FileOperationEngine::run(Function function, const QStringList& sources,
                             const QStringList& destinations) const {
    return OperationRun(options_, function).execute(sources, destinations);
}
