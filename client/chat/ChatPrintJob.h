#pragma once
// Prints a conversation: it is written as a chat item into a temporary file,
// read back as an archive item and printed from there, so paper shows what a
// saved chat holds. The temporary file is removed afterwards, whatever the
// outcome. Failures are told to the user in a box captioned with the
// application name.
//
// User-interface thread only (printing blocks it until the pages are out).

#include <functional>

#include <QString>
#include <QtGlobal>

class QObject;

class ChatPrintJob {
public:
    enum class Outcome { Printed, NotWritten, NotRead, NotPrinted };

    static constexpr const char* kNotWrittenText =
        "인쇄 작업이 실패하였습니다. 인쇄하시려는 데이터 생성이 실패하였습니다.";
    static constexpr const char* kNotReadText =
        "인쇄 작업이 실패하였습니다. 인쇄하시려는 데이터를 읽어들일 수 없습니다.";
    static constexpr const char* kNotPrintedText =
        "알 수 없는 원인에 의해서 인쇄 작업이 실패하였습니다.";

    // writeBackup writes the conversation to the path it is given; false
    // when it could not.
    using BackupWriter = std::function<bool(const QString& path)>;

    // The temporary file: folder + seconds + "%02d" of sequence + ".wb".
    static QString TemporaryPath(const QString& folder, quint64 seconds, int sequence);

    // Writes, reads back and prints under appName (the document title and
    // every box's caption); shows the box of a failure, owned by owner.
    static Outcome Run(const QString& path, const QString& appName, const BackupWriter& writeBackup,
                       QObject* owner);

    // The box text of a failure; empty for Printed.
    static QString FailureText(Outcome outcome);

private:
    static Outcome WriteReadPrint(const QString& path, const QString& appName,
                                  const BackupWriter& writeBackup);
};
