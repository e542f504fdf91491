#pragma once
// Shortcut files in the user's start-up folder, the XDG autostart folder, so
// that the desktop starts the target at login. A shortcut is a
// "<name>.desktop" entry that runs the target; the name is reduced to one
// plain file name (no "/", no "..").
// Stateless; thread-safe.

#include <QString>

class CShortcut {
public:
    // The special folder a shortcut can be put into, numbered as callers
    // know it.
    static constexpr int kStartupFolder = 7;

    virtual ~CShortcut() = default;

    // Writes the shortcut named name that runs target into the special
    // folder (created when missing). False for an empty name or target, an
    // unknown folder number, or when the file could not be written.
    static bool Create(int specialFolder, const QString& name, const QString& target);
    // Removes that shortcut. True when it is gone afterwards (also when it
    // never existed); false for an empty name or target or an unknown
    // folder number. The target is not used otherwise.
    static bool Delete(int specialFolder, const QString& name, const QString& target);
};
