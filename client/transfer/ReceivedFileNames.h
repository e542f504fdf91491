#pragma once
// Names for files a transfer writes: inside the folder it was given, never
// over a file (or link) already there. Thread-safe (no state).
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
};
