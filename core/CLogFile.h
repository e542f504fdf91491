#pragma once
// The program's diagnostic log: one process-wide object that appends
// time-stamped lines to a file. Logging is off until Open succeeds; while it
// is off every write is dropped silently.
//
// Each line is "[YYYY-MM-DD hh:mm:ss] message\r\n" in code page 949, at most
// kMaxLineBytes bytes; a longer message is cut on a character boundary so the
// line end is never lost.
//
// Callers: never write a password, a key, chat or note text or any other
// secret into the log; it is a plain file that support staff collect.
//
// Thread-safe: Open, Close and every write take one lock, so lines from
// different threads never mix.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>

#include <QString>

class CLogFile {
public:
    // The longest line on disk, time stamp and "\r\n" included.
    static constexpr std::size_t kMaxLineBytes = 511;

    static constexpr const char* kStartBanner =
        "============================ START ============================";
    static constexpr const char* kEndBanner =
        "============================= END =============================";

    // The process-wide log, created on first use from any thread.
    static CLogFile& Instance();

    // A log of its own; programs use Instance().
    CLogFile() = default;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;
    // Closes the file (END banner).
    virtual ~CLogFile();

    // Opens the file named `name` and writes the START banner. An absolute
    // name is used as it stands; a relative one ("log\\a.log" or "log/a.log")
    // lies in the program folder. Backslashes become "/". Missing folders are
    // created. When the file cannot be opened, logging stays off. Callers
    // close an open log first.
    void Open(const QString& name, bool append);
    // Writes the END banner and closes the file; nothing when no file is open.
    void Close();

    // One line from a printf format over code page 949 bytes.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One line from program text, encoded to code page 949.
    void WriteText(const QString& message);

    // The file `name` resolves to, or an empty text when it cannot be a log
    // file here (empty, or longer than the system's path limit).
    [[nodiscard]] static QString ResolvePath(const QString& name);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void OpenFile(const QString& path, bool append);
    void WriteLine(const char* message, std::size_t length);

    std::mutex lock_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};
