#pragma once
// One file operation over a list of sources and a list of destinations:
// move, copy, delete or rename, with the flag word callers know from the
// shell (silent, allow undo, files only, no confirmation, ...). There are no
// dialogs here, so the confirmation flags change nothing; allow undo sends
// deleted items to the trash, files only limits wildcards to files, rename
// on collision gives a copy a free name. Without dialogs there is nothing for
// an owner window to own, so the one given is not used.
// Used on one thread at a time; Go runs synchronously.

#include <QString>
#include <QStringList>

class CShellFileOperation {
public:
    // Functions.
    static constexpr int kMove = 1;
    static constexpr int kCopy = 2;
    static constexpr int kDelete = 3;
    static constexpr int kRename = 4;

    // Bits of the flag word.
    static constexpr unsigned kFlagMultipleDestinations = 0x1;
    static constexpr unsigned kFlagSilent = 0x4;
    static constexpr unsigned kFlagRenameOnCollision = 0x8;
    static constexpr unsigned kFlagNoConfirmation = 0x10;
    static constexpr unsigned kFlagAllowUndo = 0x40;
    static constexpr unsigned kFlagFilesOnly = 0x80;
    static constexpr unsigned kFlagSimpleProgress = 0x100;
    static constexpr unsigned kFlagNoConfirmationForFolders = 0x200;

    // A window handle value; 0 is no window.
    using OwnerWindow = quintptr;

    CShellFileOperation() = default;
    virtual ~CShellFileOperation() = default;

    void AddSourceFile(const QString& path);
    void AddDestFile(const QString& path);
    const QStringList& GetSourceFiles() const;

    // Stores the function (kMove ... kRename) and the flag word built from
    // the seven flags, and marks the operation as set.
    void SetOperation(int function, OwnerWindow ownerWindow, bool silent, bool allowUndo,
                      bool filesOnly, bool noConfirmation, bool noConfirmationForFolders,
                      bool renameOnCollision, bool simpleProgress);
    // The flag word of the last run, or of SetOperation before any run.
    unsigned GetFlags() const { return flags_; }

    // Runs the operation. Fails without running when no operation was set,
    // the function is unknown, there is no source, or (except for delete)
    // the destinations are neither one nor one per source. shellCalled
    // tells whether it ran; resultCode (0 success, else the errno value of
    // the first failure) and anyOperationsAborted (always false: nothing
    // here can cancel) are written only when it ran. True when it ran and
    // succeeded.
    bool Go(bool* shellCalled = nullptr, int* resultCode = nullptr,
            bool* anyOperationsAborted = nullptr);

private:
    bool destinationsFit() const;
    int run() const;

    bool operationSet_ = false;
    int function_ = 0;
    unsigned flags_ = 0;
    QStringList sourceFiles_;
    QStringList destFiles_;
};
