#pragma once
// Where the programs and their per-user files live. Folder texts always end
// with "/".
// Thread-safe.

#include <QString>

namespace platform {

class Folders {
public:
    // The suite's own folder in the XDG data home.
    static constexpr const char* kSuiteDataFolderName = "tessaly";

    // The folder of the running program file.
    static QString programFolder();
    // The per-user data folder: the program folder when the user may write
    // there (a suite in a folder of the user's own), else the suite's folder
    // in the XDG data home, "<data home>/tessaly/", whatever the program
    // folder is called (an installed suite, /opt/tessaly or /usr/bin)
    // (created). Computed once per process.
    static QString dataFolder();
    // The rule behind dataFolder(), for any program folder and data home.
    static QString dataFolderFor(const QString& programFolder, bool programFolderWritable,
                                 const QString& xdgDataHome);

    // Whether the folder belongs to the system's package manager, which alone
    // updates what lies there: below /opt or /usr, but not below /usr/local,
    // which the administrator keeps by hand. Symbolic links are resolved
    // first (as far as the path exists), so a link elsewhere to such a folder
    // counts and a link there to a folder of the user's own does not.
    static bool isPackageManaged(const QString& folder);

    // XDG folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME, the user's documents).
    static QString localAppDataFolder();
    static QString configFolder();
    static QString documentsFolder();
    // The user's runtime folder for the suite's sockets and locks, mode 0700
    // ($XDG_RUNTIME_DIR/tessaly, created).
    static QString runtimeFolder();

    // Tests and the local demo run the programs from a build folder; this
    // lets them name the program folder instead.
    static void setProgramFolderOverride(const QString& folder);

    // Turns a Windows-style relative path ("log\\a.log") into this system's
    // separators.
    static QString toNativeSeparators(const QString& path);
};

}  // namespace platform
