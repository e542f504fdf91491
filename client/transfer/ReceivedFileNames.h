#pragma once
// Names for files a transfer writes: inside the folder it was given, never
// over a file (or link) already there. Thread-safe (no state).
#include <unistd.h>

#include <QString>

class ReceivedFileNames {
public:
    // How many names a caller tries before giving up on a folder.
    static constexpr int kMaxTries = 1000;

    // A file, a folder or a link (even one to nothing) holds the name.
    [[nodiscard]] static bool IsTaken(const QString& path);
    // `path` + `suffix`, else `path` + ".<n>" + `suffix` for the first n that
    // is free; empty when every tried name is taken.
    [[nodiscard]] static QString FreshName(const QString& path, const QString& suffix);
    // The folder (with or without a closing "/") joined with the plain form
    // of `name`, or empty when the result would not lie directly inside it.
    [[nodiscard]] static QString PathInside(const QString& folder, const QString& name);
    // `path` names an entry directly inside `folder`.
    [[nodiscard]] static bool LiesDirectlyInside(const QString& folder, const QString& path);
    // `path` with the try number `n` ("%02d") before the extension of its
    // file name (at the end when it has none): the names a finished file
    // tries when its own is taken.
    [[nodiscard]] static QString NumberedName(const QString& path, int n);

    // rename(2) with RENAME_NOREPLACE.
    static int RenameNoReplace(const char* from, const char* to);
    // What the moves below ask of the file system; tests hand in calls that
    // refuse what some file systems refuse.
    struct FileSystemCalls {
        int (*renameNoReplace)(const char* from, const char* to) = RenameNoReplace;
        int (*link)(const char* from, const char* to) = ::link;
    };
    // Moves `from` to `to` unless `to` is taken. In one step where the file
    // system takes the no-replace flag, else by a hard link and the removal
    // of `from`; where it has neither (some network shares), by a look and a
    // plain rename. False with errno EEXIST when `to` is taken.
    [[nodiscard]] static bool MoveWithoutReplacing(const QString& from, const QString& to);
    [[nodiscard]] static bool MoveWithoutReplacing(const QString& from, const QString& to,
                                                   const FileSystemCalls& calls);
    // Moves `from` to `to`, or to the first of its numbered names that is
    // free; the name it took, empty when it could not be moved.
    [[nodiscard]] static QString MoveToFreeName(const QString& from, const QString& to);
    [[nodiscard]] static QString MoveToFreeName(const QString& from, const QString& to,
                                                const FileSystemCalls& calls);
};
