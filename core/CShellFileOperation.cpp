#include "core/CShellFileOperation.h"

#include "core/FileOperationEngine.h"

namespace {

bool isKnownFunction(int function) {
    return function == CShellFileOperation::kMove || function == CShellFileOperation::kCopy ||
           function == CShellFileOperation::kDelete || function == CShellFileOperation::kRename;
}

FileOperationEngine::Function engineFunction(int function) {
    switch (function) {
        case CShellFileOperation::kMove:
            return FileOperationEngine::Function::Move;
        case CShellFileOperation::kCopy:
            return FileOperationEngine::Function::Copy;
        case CShellFileOperation::kDelete:
            return FileOperationEngine::Function::Delete;
        default:
            return FileOperationEngine::Function::Rename;
    }
}

unsigned flagIf(bool set, unsigned flag) {
    return set ? flag : 0u;
}

}  // namespace

void CShellFileOperation::AddSourceFile(const QString& path) {
    sourceFiles_.append(path);
}

void CShellFileOperation::AddDestFile(const QString& path) {
    destFiles_.append(path);
}

const QStringList& CShellFileOperation::GetSourceFiles() const {
    return sourceFiles_;
}

void CShellFileOperation::SetOperation(int function, OwnerWindow /*ownerWindow*/, bool silent,
                                       bool allowUndo, bool filesOnly, bool noConfirmation,
                                       bool noConfirmationForFolders, bool renameOnCollision,
                                       bool simpleProgress) {
    function_ = function;
    flags_ = flagIf(silent, kFlagSilent) | flagIf(allowUndo, kFlagAllowUndo) |
             flagIf(filesOnly, kFlagFilesOnly) | flagIf(noConfirmation, kFlagNoConfirmation) |
             flagIf(noConfirmationForFolders, kFlagNoConfirmationForFolders) |
             flagIf(renameOnCollision, kFlagRenameOnCollision) |
             flagIf(simpleProgress, kFlagSimpleProgress);
    operationSet_ = true;
}

bool CShellFileOperation::destinationsFit() const {
    if (function_ == kDelete) {
        return true;
    }
    return destFiles_.size() == 1 || destFiles_.size() == sourceFiles_.size();
}

bool CShellFileOperation::Go(bool* shellCalled, int* resultCode, bool* anyOperationsAborted) {
    if (shellCalled != nullptr) {
        *shellCalled = false;
    }
    if (!operationSet_ || !isKnownFunction(function_) || sourceFiles_.isEmpty() ||
        !destinationsFit()) {
        return false;
    }
    if (destFiles_.size() > 1) {
        flags_ |= kFlagMultipleDestinations;
    }

    if (shellCalled != nullptr) {
        *shellCalled = true;
    }
    const int result = run();
    if (resultCode != nullptr) {
        *resultCode = result;
    }
    if (anyOperationsAborted != nullptr) {
        *anyOperationsAborted = false;
    }
    return result == 0;
}

int CShellFileOperation::run() const {
    FileOperationEngine::Options options;
    options.multipleDestinations = (flags_ & kFlagMultipleDestinations) != 0;
    options.renameOnCollision = (flags_ & kFlagRenameOnCollision) != 0;
    options.filesOnly = (flags_ & kFlagFilesOnly) != 0;
    options.deleteToTrash = (flags_ & kFlagAllowUndo) != 0;
    const QStringList destinations = function_ == kDelete ? QStringList() : destFiles_;
    return FileOperationEngine(options).run(engineFunction(function_), sourceFiles_, destinations);
}
