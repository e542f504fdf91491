#pragma once
// The enciphered stream of a sending transfer, made ahead of the socket.
// A reader on the file workers reads the stream (TransferStreamSource: the
// header block, then the files) in batches of chunks; the cipher's workers
// encipher the batches side by side (the cipher's blocks are independent);
// the socket thread takes the chunks in stream order and writes them as
// the network takes them. Reading, the cipher and the network overlap. The chunks and their bytes
// are exactly those that a sender enciphering one chunk at a time would send.
//
// At most kBatchesAhead batches are read and not yet written out, so a
// transfer holds a few MiB however slow its network is.
//
// The reader also holds the stream to its announced total: a chunk that
// would take the count past it, or reach it while more of the stream is
// left, ends the chunks with Kind::Longer, and a stream that ends short of
// it with Shorter (the files changed since they were measured); a file that
// cannot be opened or read ends them with OpenFailed or ReadFailed.
// Each of these comes where a sender that reads as it sends would have
// come upon it: those it would have met in trying to make one chunk more
// (all but End, and Shorter right after the stream's last whole chunk)
// count as a chunk asked for, the others come right after the last chunk.
//
// Threads: made, steered and destroyed on the socket's thread. The reading
// and the cipher run on the workers; when the socket thread found the next
// chunk not ready, the worker that makes it ready calls `wake`, which must
// only post (CAsyncSocketEx::Waker). Stop, Start and the destructor leave
// the jobs that are running to finish on their own: they keep what they
// use alive and touch nothing that the socket thread reads.
// Locks: each run of the stream has one (a leaf) for its batches.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/WorkerPool.h"

class TransferSendPipeline {
public:
    static constexpr int kChunksPerBatch = 64;
    static constexpr int kBatchesAhead = 16;

    enum class Kind {
        Chunks,      // `text` holds cipher text of the next chunks
        Waiting,     // the next chunk is not ready; `wake` follows
        End,         // every chunk of the stream has gone out
        Shorter,     // the stream ended short of the announced total
        Longer,      // the stream goes on past the announced total
        OpenFailed,  // FailedFile() could not be opened
        ReadFailed,  // FailedFile() could not be read
    };
    struct Front {
        Kind kind = Kind::Waiting;
        // The cipher text of up to the number of chunks asked for, from the
        // first byte that has not gone out; valid until the next call.
        QByteArrayView text;
    };

    // `files` runs the reader, `cipher` the cipher (TransferWorkers).
    TransferSendPipeline(platform::WorkerPool& cipher, platform::WorkerPool& files,
                         std::function<void()> wake);
    ~TransferSendPipeline();
    TransferSendPipeline(const TransferSendPipeline&) = delete;
    TransferSendPipeline& operator=(const TransferSendPipeline&) = delete;

    // The stream and its announced total, for the next Start.
    void SetContent(const QByteArray& header, const QStringList& files, quint64 total);
    // Starts reading ahead from the start of the stream; a run under way is
    // dropped.
    void Start();
    // Nothing more is read; the open file is closed once no reader uses it.
    void Stop();
    bool IsStarted() const { return m_run != nullptr; }
    // Some cipher text of this run has gone out.
    bool AnyWritten() const { return m_anyWritten; }

    // What comes next. With `maxChunks` 0, Chunks (and no text) when what
    // comes next counts as a chunk asked for; the stream's end and its
    // failures come once every chunk before them has gone out.
    Front Peek(int maxChunks);
    // `bytes` of the text that Peek gave went out: `chunkDone` gets the
    // plaintext bytes of every chunk now out whole, in order.
    void Consume(qsizetype bytes, const std::function<void(qsizetype plainBytes)>& chunkDone);

    // After OpenFailed and ReadFailed.
    QString FailedFile() const;
    bool FailedOnFirstRead() const;
    int FailedError() const;

    struct Batch;
    struct Run;

private:
    // Drops the front batch once all of it has gone out; true when it did.
    bool DropWrittenBatch();

    platform::WorkerPool& m_cipher;
    platform::WorkerPool& m_fileWorkers;
    const std::function<void()> m_wake;
    QByteArray m_header;
    QStringList m_files;
    quint64 m_total = 0;
    std::shared_ptr<Run> m_run;
    // The socket thread's place in the front batch.
    std::shared_ptr<Batch> m_front;
    int m_chunk = 0;          // the next chunk that is not out whole
    qsizetype m_written = 0;  // cipher bytes of the front batch gone out
    bool m_anyWritten = false;
};
