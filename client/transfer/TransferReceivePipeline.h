#pragma once
// The enciphered data of a receiving transfer, deciphered and written into
// its target file behind the socket: the socket thread hands in runs of
// whole Base64 groups as they arrive (EncipheredStreamReader::TakeGroups),
// the cipher's workers decipher the runs side by side, and one writer at a
// time, on the file workers, writes them in order. At most kMaxInFlight bytes of cipher text are
// handed in and not yet written: the socket stops reading while Room() is
// 0, so a slow disk holds back the sender instead of filling memory.
//
// Threads: made, steered and destroyed on the socket's thread; the cipher
// and the writes run on the workers, which call `wake` (which must only
// post: CAsyncSocketEx::Waker) on a failure and for what the socket thread
// asked to hear of: room (RoomOrWake) or the end of the work (IdleOrWake),
// so a wake comes seldom. The file belongs to the pipeline from its
// construction: the socket thread closes it through CloseFile only. Jobs
// still running when the pipeline goes keep what they use alive; they
// write nothing more.
// Locks: each pipeline has one (a leaf) for its runs and counts.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include "platform/WorkerPool.h"

class TransferReceivePipeline {
public:
    static constexpr qsizetype kMaxInFlight = 4 << 20;

    enum class Failure {
        None,
        InvalidGroup,  // a group did not decode to one block
        WriteFailed,   // the file did not take the bytes
    };

    // `cipher` deciphers, `files` writes (TransferWorkers).
    TransferReceivePipeline(platform::WorkerPool& cipher, platform::WorkerPool& files,
                            std::function<void()> wake, std::unique_ptr<QFile> file);
    ~TransferReceivePipeline();
    TransferReceivePipeline(const TransferReceivePipeline&) = delete;
    TransferReceivePipeline& operator=(const TransferReceivePipeline&) = delete;

    // Whole groups and the plaintext bytes of them to keep (the last run
    // drops the fill of its last block). Nothing is taken after a failure.
    void Push(QByteArray groups, qsizetype keep);
    // Cipher bytes that may still be handed in before the pipeline is full;
    // when none, a wake follows once there is room.
    qsizetype RoomOrWake();
    // Everything handed in is written (or dropped after a failure); when
    // not, a wake follows once it is.
    bool IdleOrWake();
    quint64 Written() const;
    Failure GetFailure() const;
    // Closes the file now when idle; otherwise nothing more is written and
    // the last job that uses the file closes it.
    void CloseFile();

    struct Run;

private:
    std::shared_ptr<Run> m_run;
};
