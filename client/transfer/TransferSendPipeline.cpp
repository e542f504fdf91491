#include "client/transfer/TransferSendPipeline.h"

#include <deque>
#include <mutex>
#include <vector>

#include "client/transfer/EncipheredChunker.h"
#include "client/transfer/TransferStreamSource.h"
#include "core/TextCipher.h"

namespace {

constexpr qsizetype kGroup = 24;

qsizetype CipherBytesOf(qsizetype plainBytes) {
    return (plainBytes + EncipheredChunker::kBlock - 1) / EncipheredChunker::kBlock * kGroup;
}

}  // namespace

// A batch of chunks, and what ends the stream after them when something
// does. The reader fills it and hands it over; until `ready` only the job
// that enciphers it touches its texts, after that only the socket thread.
struct TransferSendPipeline::Batch {
    QByteArray plain;
    QByteArray cipher;
    std::vector<qsizetype> chunks;  // plaintext bytes of each chunk
    std::vector<qsizetype> ends;    // cipher bytes up to the end of each chunk
    Kind last = Kind::Chunks;       // Chunks: more batches follow
    bool lastCountsAsChunk = false;
    QString failedFile;
    bool failedOnFirstRead = false;
    int failedError = 0;
    bool ready = false;  // under the run's lock
};

// One run of the stream from its start. The jobs hold it, so it lives as
// long as any of them; the source and the counts belong to the reader,
// which runs as one job at a time.
struct TransferSendPipeline::Run {
    std::function<void()> wake;
    std::unique_ptr<platform::WorkerPool::Lane> readerLane;
    std::unique_ptr<platform::WorkerPool::Lane> cipherLane;
    TransferStreamSource source;
    quint64 total = 0;
    quint64 counted = 0;
    // The last chunk read was the stream's last (its fill-up block).
    bool lastChunkEnded = false;

    std::mutex lock;  // guards what follows
    std::deque<std::shared_ptr<Batch>> batches;
    bool readerBusy = false;
    bool readEnded = false;
    bool stopped = false;
    bool consumerWaits = false;

    // Caller holds the lock. Posts the reader when the window has room.
    void ReadOnWhenRoom(const std::shared_ptr<Run>& self) {
        if (readerBusy || readEnded || stopped ||
            batches.size() >= static_cast<std::size_t>(kBatchesAhead))
            return;
        readerBusy = true;
        if (!readerLane->post([self] { self->ReadAhead(self); }))
            readerBusy = false;
    }

    void ReadAhead(const std::shared_ptr<Run>& self) {
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (stopped || readEnded ||
                    batches.size() >= static_cast<std::size_t>(kBatchesAhead)) {
                    if (stopped)
                        source.CloseFile();
                    readerBusy = false;
                    return;
                }
            }
            auto batch = std::make_shared<Batch>();
            Read(*batch);
            bool wakeNow = false;
            {
                std::lock_guard guard(lock);
                if (stopped) {
                    source.CloseFile();
                    readerBusy = false;
                    return;
                }
                if (batch->last != Kind::Chunks)
                    readEnded = true;
                batch->ready = batch->chunks.empty();
                batches.push_back(batch);
                wakeNow = batch->ready && TakeWaitingConsumer(batch);
                if (!batch->ready && !cipherLane->post([self, batch] { self->Encipher(batch); })) {
                    readerBusy = false;
                    return;
                }
            }
            if (wakeNow)
                wake();
        }
    }

    // The next chunks of the stream, up to a batch, and what ends it.
    void Read(Batch& batch) {
        batch.plain.reserve(kChunksPerBatch * EncipheredChunker::kMaxChunk);
        while (batch.chunks.size() < static_cast<std::size_t>(kChunksPerBatch)) {
            const qsizetype before = batch.plain.size();
            switch (source.Next(batch.plain)) {
                case TransferStreamSource::Step::Chunk: {
                    const qsizetype size = batch.plain.size() - before;
                    const quint64 after = counted + static_cast<quint64>(size);
                    if (after > total || (after == total && source.HasMore())) {
                        batch.plain.truncate(before);
                        batch.last = Kind::Longer;
                        batch.lastCountsAsChunk = true;
                        source.CloseFile();
                        return;
                    }
                    counted = after;
                    lastChunkEnded = source.Ended();
                    batch.chunks.push_back(size);
                    batch.ends.push_back((batch.ends.empty() ? 0 : batch.ends.back()) +
                                         CipherBytesOf(size));
                    break;
                }
                case TransferStreamSource::Step::End:
                    batch.last = counted == total ? Kind::End : Kind::Shorter;
                    batch.lastCountsAsChunk = batch.last == Kind::Shorter && !lastChunkEnded;
                    return;
                case TransferStreamSource::Step::OpenFailed:
                    Fail(batch, Kind::OpenFailed);
                    return;
                case TransferStreamSource::Step::ReadFailed:
                    Fail(batch, Kind::ReadFailed);
                    return;
            }
        }
    }

    void Fail(Batch& batch, Kind kind) {
        batch.last = kind;
        batch.lastCountsAsChunk = true;
        batch.failedFile = source.FailedFile();
        batch.failedOnFirstRead = source.FailedOnFirstRead();
        batch.failedError = source.FailedError();
        source.CloseFile();
    }

    void Encipher(const std::shared_ptr<Batch>& batch) {
        QByteArray cipher;
        SeedEncryptBuffer(batch->plain, cipher);
        bool wakeNow = false;
        {
            std::lock_guard guard(lock);
            if (stopped)
                return;
            batch->cipher = std::move(cipher);
            batch->plain = QByteArray();
            batch->ready = true;
            wakeNow = TakeWaitingConsumer(batch);
        }
        if (wakeNow)
            wake();
    }

    // Caller holds the lock: true when the socket thread waits for `batch`.
    bool TakeWaitingConsumer(const std::shared_ptr<Batch>& batch) {
        if (!consumerWaits || batches.empty() || batches.front() != batch)
            return false;
        consumerWaits = false;
        return true;
    }
};

TransferSendPipeline::TransferSendPipeline(platform::WorkerPool& cipher,
                                           platform::WorkerPool& files, std::function<void()> wake)
    : m_cipher(cipher), m_fileWorkers(files), m_wake(std::move(wake)) {}

TransferSendPipeline::~TransferSendPipeline() {
    Stop();
}

void TransferSendPipeline::SetContent(const QByteArray& header, const QStringList& files,
                                      quint64 total) {
    m_header = header;
    m_files = files;
    m_total = total;
}

void TransferSendPipeline::Start() {
    Stop();
    auto run = std::make_shared<Run>();
    run->wake = m_wake;
    run->readerLane = m_fileWorkers.openLane();
    run->cipherLane = m_cipher.openLane();
    run->source.SetContent(m_header, m_files);
    run->total = m_total;
    {
        std::lock_guard guard(run->lock);
        run->ReadOnWhenRoom(run);
    }
    m_run = std::move(run);
}

void TransferSendPipeline::Stop() {
    m_front.reset();
    m_chunk = 0;
    m_written = 0;
    m_anyWritten = false;
    if (!m_run)
        return;
    {
        std::lock_guard guard(m_run->lock);
        m_run->stopped = true;
        m_run->batches.clear();
        // A reader that is running closes the file itself when it sees the stop.
        if (!m_run->readerBusy)
            m_run->source.CloseFile();
    }
    m_run->readerLane->close();
    m_run->cipherLane->close();
    m_run.reset();
}

bool TransferSendPipeline::DropWrittenBatch() {
    if (!m_front || m_chunk < static_cast<int>(m_front->chunks.size()) ||
        m_front->last != Kind::Chunks)
        return false;
    std::lock_guard guard(m_run->lock);
    m_run->batches.pop_front();
    m_front.reset();
    m_chunk = 0;
    m_written = 0;
    m_run->ReadOnWhenRoom(m_run);
    return true;
}

TransferSendPipeline::Front TransferSendPipeline::Peek(int maxChunks) {
    if (!m_run)
        return {};
    for (;;) {
        if (!m_front) {
            std::lock_guard guard(m_run->lock);
            if (m_run->batches.empty() || !m_run->batches.front()->ready) {
                m_run->consumerWaits = true;
                return {};
            }
            m_front = m_run->batches.front();
        }
        const int chunks = static_cast<int>(m_front->chunks.size());
        if (m_chunk < chunks) {
            if (maxChunks <= 0)
                return {Kind::Chunks, {}};
            const int through = std::min(chunks, m_chunk + maxChunks) - 1;
            const qsizetype end = m_front->ends[static_cast<std::size_t>(through)];
            return {Kind::Chunks,
                    QByteArrayView(m_front->cipher).sliced(m_written, end - m_written)};
        }
        if (DropWrittenBatch())
            continue;
        if (m_front->lastCountsAsChunk && maxChunks <= 0)
            return {Kind::Chunks, {}};
        return {m_front->last, {}};
    }
}

void TransferSendPipeline::Consume(qsizetype bytes,
                                   const std::function<void(qsizetype plainBytes)>& chunkDone) {
    if (!m_front || bytes <= 0)
        return;
    m_anyWritten = true;
    m_written += bytes;
    const int chunks = static_cast<int>(m_front->chunks.size());
    while (m_chunk < chunks && m_front->ends[static_cast<std::size_t>(m_chunk)] <= m_written) {
        const qsizetype plain = m_front->chunks[static_cast<std::size_t>(m_chunk)];
        ++m_chunk;
        chunkDone(plain);
    }
}

QString TransferSendPipeline::FailedFile() const {
    return m_front ? m_front->failedFile : QString();
}

bool TransferSendPipeline::FailedOnFirstRead() const {
    return m_front && m_front->failedOnFirstRead;
}

int TransferSendPipeline::FailedError() const {
    return m_front ? m_front->failedError : 0;
}
