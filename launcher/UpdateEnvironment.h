#pragma once
// What the update list and its actions reach outside themselves: the folders
// they write into, the file-version registry, the start of the next program,
// the settings of "Launcher.xml" they use, and the progress formula of the
// progress window. Launcher takes them from the process-wide objects
// (FromInstances); tests build one over a temporary program folder.
//
// A plain value, filled before the update thread starts and only read
// afterwards; the objects it points to lock themselves.

#include <cstdint>
#include <functional>

#include <QString>

class CExecuteAgent;
class CFileVersionInfoAgent;

struct UpdateEnvironment {
    // Launcher's folder, ending with "/": every relative path of the list
    // lies below it.
    QString launcherFolder;
    // The per-user data folder, ending with "/": an INI file found there is
    // changed instead of the one in Launcher's folder.
    QString dataFolder;
    CFileVersionInfoAgent* registry = nullptr;
    CExecuteAgent* executeAgent = nullptr;
    // The program Launcher normally starts at the end ("execute_file").
    QString executeFile;
    // The text that begins a "not found" reply ("no_find_file").
    QString notFoundMarker;
    // The update-list addresses and the encode value of "Launcher.xml".
    QString url;
    QString url2;
    QString encode;
    // Pixels of the progress bar for the action `index` of `count` when
    // `done` of `total` bytes have arrived.
    std::function<int(int count, int index, std::uint32_t total, std::uint32_t done)> calcProgress;

    // The process-wide objects: the program folder, the user's data folder,
    // the registry, the execute agent, the loaded "Launcher.xml".
    static UpdateEnvironment FromInstances();
};
