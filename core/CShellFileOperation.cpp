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

void CShellFileOperation::SetOperation(int function, OwnerWindow ownerWindow, bool silent,
                                       bool allowUndo, bool filesOnly, bool noConfirmation,
                                       bool noConfirmationForFolders, bool renameOnCollision,
                                       bool simpleProgress) {
    record_.function = function;
    record_.ownerWindow = ownerWindow;
    record_.flags = flagIf(silent, kFlagSilent) | flagIf(allowUndo, kFlagAllowUndo) |
                    flagIf(filesOnly, kFlagFilesOnly) |
                    flagIf(noConfirmation, kFlagNoConfirmation) |
                    flagIf(noConfirmationForFolders, kFlagNoConfirmationForFolders) |
                    flagIf(renameOnCollision, kFlagRenameOnCollision) |
                    flagIf(simpleProgress, kFlagSimpleProgress);
    operationSet_ = true;
}

bool CShellFileOperation::destinationsFit() const {
    if (record_.function == kDelete) {
        return true;
    }
    return destFiles_.size() == 1 || destFiles_.size() == sourceFiles_.size();
}

bool CShellFileOperation::Go(bool* shellCalled, int* resultCode, bool* anyOperationsAborted) {
    shellCalled_ = false;
    if (shellCalled != nullptr) {
        *shellCalled = false;
    }
    if (!operationSet_ || !isKnownFunction(record_.function) || sourceFiles_.isEmpty() ||
        !destinationsFit()) {
        return false;
    }

    record_.sources = sourceFiles_;
    record_.destinations = record_.function == kDelete ? QStringList() : destFiles_;
    record_.progressTitle = progressTitle_;
    if (destFiles_.size() > 1) {
        record_.flags |= kFlagMultipleDestinations;
    }

    shellCalled_ = true;
    if (shellCalled != nullptr) {
        *shellCalled = true;
    }
    const int result = runRecord();
    record_.anyOperationsAborted = false;
    if (resultCode != nullptr) {
        *resultCode = result;
    }
    if (anyOperationsAborted != nullptr) {
        *anyOperationsAborted = record_.anyOperationsAborted;
    }
    record_.sources.clear();
    record_.destinations.clear();
    return result == 0;
}

int CShellFileOperation::runRecord() const {
    FileOperationEngine::Options options;
    options.multipleDestinations = (record_.flags & kFlagMultipleDestinations) != 0;
    options.renameOnCollision = (record_.flags & kFlagRenameOnCollision) != 0;
    options.filesOnly = (record_.flags & kFlagFilesOnly) != 0;
    options.deleteToTrash = (record_.flags & kFlagAllowUndo) != 0;
    return FileOperationEngine(options).run(engineFunction(record_.function), record_.sources,
                                            record_.destinations);
}
