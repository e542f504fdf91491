#pragma once
// A folder of the archive held open while the items it listed are opened:
// on the thread that made it, and while it lives, an item directly in that
// folder is opened relative to the folder's descriptor instead of walking
// its whole path again. The descriptor is the folder as it was when the
// scope began, so every item a listing hands out is read from the folder
// that was listed, even when the folder is moved meanwhile; outside a scope
// every path is walked as given.
//
// Not thread-safe by design: each thread sees only its own scopes.

#include <QByteArray>
#include <QString>

class MDFolderScope {
public:
    // folder ends with "/". A folder that cannot be opened leaves the scope
    // without a descriptor: every path is then walked.
    explicit MDFolderScope(const QString& folder);
    ~MDFolderScope();
    MDFolderScope(const MDFolderScope&) = delete;
    MDFolderScope& operator=(const MDFolderScope&) = delete;

    // The folder's descriptor, -1 when it could not be opened.
    int fd() const { return fd_; }

    // The descriptor of the innermost scope of this thread whose folder
    // holds path directly (an entry's name, neither "." nor ".."), with name
    // pointing at that entry's name inside path; -1 when there is none.
    static int FolderHolding(const char* path, const char*& name);

private:
    QByteArray folder_;
    int fd_;
    MDFolderScope* outer_;
};
