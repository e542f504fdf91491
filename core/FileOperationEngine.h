#pragma once
// Moves, copies, deletes and renames files and folder trees the way a file
// manager does, for CShellFileOperation: several sources into one folder or
// each source to its own destination, wildcards in the last part of a source
// ("*" and "?"), folders merged into existing ones, files replaced
// atomically, never a folder replaced by a file or the reverse, never a
// folder copied into itself, and a rename never leaves the source's folder.
// No dialogs: the operation runs as if every question had been answered yes.
// Stops at the first failure; what was done before stays done.
// Used on one thread at a time.

#include <QStringList>

class FileOperationEngine {
public:
    enum class Function { Move, Copy, Delete, Rename };

    struct Options {
        // Each source goes to the destination of the same position instead
        // of all sources into the one destination folder.
        bool multipleDestinations = false;
        // An existing target gets a free name "name (2).ext" instead of
        // being replaced or merged.
        bool renameOnCollision = false;
        // Wildcards match files only, not folders.
        bool filesOnly = false;
        // Deleted items go to the desktop's trash.
        bool deleteToTrash = false;
    };

    explicit FileOperationEngine(Options options) : options_(options) {}

    // 0 on success, else the errno value of the first failure.
    [[nodiscard]] int run(Function function, const QStringList& sources,
                          const QStringList& destinations) const;

private:
    Options options_;
};
