#pragma once
// The transfer-progress add-in as the client reaches it: the library
// "libferrit.so" loaded by file name from the program's folder, its
// controls created by class. The library stays loaded for the rest of the
// process, since controls it made may outlive any one user.
//
// User-interface thread only.

#include <memory>

#include <QString>

class ITFOWViewObject;

class FerritLibrary {
public:
    static constexpr const char* kFileName = "libferrit.so";

    // A new transfer-progress control, or null when the library is missing,
    // lacks its entry point or does not know the class.
    static std::shared_ptr<ITFOWViewObject> CreateTfowControl();

    // The folder searched for the library; empty: the program's folder.
    // Tests and the local demo name another.
    static void SetFolder(const QString& folder);
    static QString Folder();
};
