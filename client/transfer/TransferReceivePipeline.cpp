#include "client/transfer/TransferReceivePipeline.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "client/transfer/EncipheredStreamReader.h"

namespace {

// A run of groups as handed in; its plaintext once deciphered.
struct Piece {
    QByteArray groups;
    qsizetype keep = 0;
    qsizetype cipherBytes = 0;
    QByteArray plain;
    bool ready = false;  // under the run's lock, as is `valid`
    bool valid = true;
};

}  // namespace

struct TransferReceivePipeline::Run {
    std::function<void()> wake;
    std::unique_ptr<platform::WorkerPool::Lane> cipherLane;
    std::unique_ptr<platform::WorkerPool::Lane> writerLane;

    mutable std::mutex lock;  // guards what follows
    std::unique_ptr<QFile> file;
    std::deque<std::shared_ptr<Piece>> pieces;
    qsizetype inFlight = 0;
    quint64 written = 0;
    bool writerBusy = false;
    bool closing = false;
    Failure failure = Failure::None;
    // What the socket thread waits to hear of.
    bool wakeWhenRoom = false;
    bool wakeWhenIdle = false;

    bool Idle() const { return pieces.empty() && !writerBusy; }

    // Caller holds the lock: whether the socket thread is to hear of what
    // happened; what it waited for is awaited no more.
    bool TakeWake(bool failed) {
        bool wakeNow = failed;
        if (wakeWhenRoom && inFlight < kMaxInFlight) {
            wakeWhenRoom = false;
            wakeNow = true;
        }
        if (wakeWhenIdle && Idle()) {
            wakeWhenIdle = false;
            wakeNow = true;
        }
        return wakeNow;
    }

    // Caller holds the lock: the writer starts when the next run to write
    // is deciphered.
    void WriteOnWhenReady(const std::shared_ptr<Run>& self) {
        if (writerBusy || closing || pieces.empty() || !pieces.front()->ready)
            return;
        writerBusy = true;
        if (!writerLane->post([self] { self->WriteReady(); }))
            writerBusy = false;
    }

    void Decipher(const std::shared_ptr<Run>& self, const std::shared_ptr<Piece>& piece) {
        QByteArray plain;
        const bool valid = EncipheredStreamReader::Decipher(piece->groups, piece->keep, plain);
        {
            std::lock_guard guard(lock);
            piece->groups = QByteArray();
            piece->plain = std::move(plain);
            piece->valid = valid;
            piece->ready = true;
            WriteOnWhenReady(self);
        }
    }

    // Writes the deciphered runs at the front, in order, then tells the
    // socket thread when it waits for what came of them.
    void WriteReady() {
        bool failed = false;
        for (;;) {
            std::shared_ptr<Piece> piece;
            {
                std::lock_guard guard(lock);
                if (closing || pieces.empty() || !pieces.front()->ready)
                    break;
                piece = pieces.front();
            }
            const bool written = piece->valid && (piece->plain.isEmpty() ||
                                                  file->write(piece->plain) == piece->plain.size());
            std::lock_guard guard(lock);
            if (!written) {
                failed = true;
                failure = piece->valid ? Failure::WriteFailed : Failure::InvalidGroup;
                // Nothing after a failure is written.
                closing = true;
                pieces.clear();
                inFlight = 0;
                break;
            }
            pieces.pop_front();
            inFlight -= piece->cipherBytes;
            this->written += static_cast<quint64>(piece->keep);
        }
        bool wakeNow = false;
        {
            std::lock_guard guard(lock);
            writerBusy = false;
            if (closing && file)
                file->close();
            wakeNow = TakeWake(failed);
        }
        if (wakeNow)
            wake();
    }
};

TransferReceivePipeline::TransferReceivePipeline(platform::WorkerPool& cipher,
                                                 platform::WorkerPool& files,
                                                 std::function<void()> wake,
                                                 std::unique_ptr<QFile> file)
    : m_run(std::make_shared<Run>()) {
    m_run->wake = std::move(wake);
    m_run->cipherLane = cipher.openLane();
    m_run->writerLane = files.openLane();
    m_run->file = std::move(file);
}

TransferReceivePipeline::~TransferReceivePipeline() {
    CloseFile();
    m_run->cipherLane->close();
    m_run->writerLane->close();
}

void TransferReceivePipeline::Push(QByteArray groups, qsizetype keep) {
    auto piece = std::make_shared<Piece>();
    piece->cipherBytes = groups.size();
    piece->groups = std::move(groups);
    piece->keep = keep;
    std::lock_guard guard(m_run->lock);
    if (m_run->closing)
        return;
    m_run->pieces.push_back(piece);
    m_run->inFlight += piece->cipherBytes;
    const std::shared_ptr<Run> run = m_run;
    if (!m_run->cipherLane->post([run, piece] { run->Decipher(run, piece); })) {
        // The pool has ended (the program does): the run is lost, and
        // says so if anything still writes.
        piece->valid = false;
        piece->ready = true;
    }
}

qsizetype TransferReceivePipeline::RoomOrWake() {
    std::lock_guard guard(m_run->lock);
    const qsizetype room = std::max<qsizetype>(kMaxInFlight - m_run->inFlight, 0);
    m_run->wakeWhenRoom = room == 0;
    return room;
}

bool TransferReceivePipeline::IdleOrWake() {
    std::lock_guard guard(m_run->lock);
    m_run->wakeWhenIdle = !m_run->Idle();
    return !m_run->wakeWhenIdle;
}

quint64 TransferReceivePipeline::Written() const {
    std::lock_guard guard(m_run->lock);
    return m_run->written;
}

TransferReceivePipeline::Failure TransferReceivePipeline::GetFailure() const {
    std::lock_guard guard(m_run->lock);
    return m_run->failure;
}

void TransferReceivePipeline::CloseFile() {
    std::lock_guard guard(m_run->lock);
    m_run->closing = true;
    m_run->pieces.clear();
    m_run->inFlight = 0;
    // A writer that is running closes the file when it stops.
    if (!m_run->writerBusy && m_run->file)
        m_run->file->close();
}
