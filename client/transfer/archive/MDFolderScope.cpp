#include "client/transfer/archive/MDFolderScope.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>

namespace {

thread_local MDFolderScope* innermost = nullptr;

bool isEntryName(const char* name) {
    return *name != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

}  // namespace

MDFolderScope::MDFolderScope(const QString& folder)
    : folder_(QFile::encodeName(folder)),
      fd_(folder_.endsWith('/')
              ? ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
              : -1),
      outer_(innermost) {
    innermost = this;
}

MDFolderScope::~MDFolderScope() {
    innermost = outer_;
    if (fd_ >= 0)
        ::close(fd_);
}

int MDFolderScope::FolderHolding(const char* path, const char*& name) {
    for (const MDFolderScope* scope = innermost; scope != nullptr; scope = scope->outer_) {
        const auto length = static_cast<size_t>(scope->folder_.size());
        if (scope->fd_ < 0 || std::strncmp(path, scope->folder_.constData(), length) != 0 ||
            !isEntryName(path + length))
            continue;
        name = path + length;
        return scope->fd_;
    }
    return -1;
}
