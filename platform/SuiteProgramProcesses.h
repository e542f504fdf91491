#pragma once
// Finds the running processes of a program of the suite: processes of this
// user (their real user id) whose executable, as the kernel names it in
// /proc/<pid>/exe, is exactly that program file in the suite's program folder
// (Folders::programFolder()). The command line is never looked at, and a
// program file whose name merely contains the name does not match. This
// process itself is never among them. SuiteProgramEnder ends what is found
// here.
//
// Stateless; thread-safe.

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

class SuiteProgramProcesses {
public:
    // The process ids of the running program file `programFileName` (a plain
    // file name in the program folder, no path), lowest first. Empty for a
    // name that is not a plain file name, a program folder that cannot be
    // resolved, or no such process.
    [[nodiscard]] static QList<qint64> find(const QString& programFileName);

    // The building blocks, for SuiteProgramEnder's checks at signal time.
    [[nodiscard]] static bool isPlainFileName(const QString& name);
    // The program file as the kernel names a running executable (symbolic
    // links of the folder resolved), encoded for the file system; empty when
    // the folder cannot be resolved.
    [[nodiscard]] static QByteArray programFilePath(const QString& folder, const QString& name);
    // True when the process runs exactly that program file as this user.
    [[nodiscard]] static bool runsProgram(qint64 pid, const QByteArray& programFile);
};

}  // namespace platform
