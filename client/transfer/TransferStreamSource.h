#pragma once
// The plaintext stream of a note, a file batch or a chat file, read on
// demand and cut into the chunks that go out enciphered: first the header
// block (the item's message-data record), then each file of the list in
// order, back to back. Every chunk but the last holds whole 16-byte blocks
// and at most 1024 plaintext bytes (EncipheredChunker); a chunk never waits
// for more of the stream than its own bytes, so short and empty files are
// read through on the way.
// Used by one thread at a time (the reader of TransferSendPipeline); not
// thread-safe.

#include <memory>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "client/transfer/EncipheredChunker.h"

class TransferStreamSource {
public:
    enum class Step {
        Chunk,       // the next chunk's plaintext was appended
        End,         // the stream has gone out whole
        OpenFailed,  // FailedFile() could not be opened
        ReadFailed,  // FailedFile() could not be read
    };

    void SetContent(const QByteArray& header, const QStringList& files);
    // Back to the start of the header, every file closed.
    void Rewind();
    // Appends the next chunk's plaintext to `plain` (the last chunk of the
    // stream is not filled up; the cipher fills its block).
    Step Next(QByteArray& plain);
    void CloseFile();

    bool InHeader() const { return m_headerOffset < m_header.size(); }
    bool HasFiles() const { return !m_files.isEmpty(); }
    bool Ended() const { return m_ended; }
    // Bytes of the stream are left that no chunk has carried yet: carried
    // bytes, the header's rest, the open file's rest or a later file that
    // is not empty.
    bool HasMore() const;
    QString FailedFile() const { return m_failedFile; }
    // The failed read was the first of a newly opened file.
    bool FailedOnFirstRead() const { return m_failedOnFirstRead; }
    int FailedError() const { return m_failedError; }

private:
    // Reads the next piece of the open file into the chunker; false on a
    // failed read.
    bool ReadOpenFile(QByteArray& plain);

    QByteArray m_header;
    QStringList m_files;
    qsizetype m_headerOffset = 0;
    int m_nextFile = 0;
    std::unique_ptr<QFile> m_file;
    bool m_freshFile = false;
    EncipheredChunker m_chunker;
    QByteArray m_readBuffer;
    bool m_ended = false;
    QString m_failedFile;
    bool m_failedOnFirstRead = false;
    int m_failedError = 0;
};
