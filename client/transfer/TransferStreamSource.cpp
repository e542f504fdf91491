#include "client/transfer/TransferStreamSource.h"

namespace {

// Plaintext bytes of a chunk of whole blocks (24 Base64 characters each).
qsizetype PlainBytesOf(const QByteArray& cipher) {
    return cipher.size() / 24 * EncipheredChunker::kBlock;
}

}  // namespace

void TransferStreamSource::SetContent(const QByteArray& header, const QStringList& files) {
    m_header = header;
    m_files = files;
    Rewind();
}

void TransferStreamSource::Rewind() {
    CloseFile();
    m_headerOffset = 0;
    m_nextFile = 0;
    m_chunker = EncipheredChunker();
    m_ended = false;
    m_failedFile.clear();
    m_failedOnFirstRead = false;
    m_failedError = 0;
}

void TransferStreamSource::CloseFile() {
    m_file.reset();
    m_freshFile = false;
}

TransferStreamSource::Step TransferStreamSource::Next(QByteArray& cipher, qsizetype& plainBytes) {
    cipher.clear();
    plainBytes = 0;
    while (!m_ended) {
        if (InHeader()) {
            const qsizetype length =
                std::min(m_chunker.ReadSize(), m_header.size() - m_headerOffset);
            (void)m_chunker.Push(QByteArrayView(m_header).sliced(m_headerOffset, length), cipher);
            m_headerOffset += length;
        } else if (m_file) {
            if (!ReadOpenFile(cipher))
                return Step::ReadFailed;
        } else if (m_nextFile < m_files.size()) {
            auto file = std::make_unique<QFile>(m_files[m_nextFile]);
            if (!file->open(QIODevice::ReadOnly)) {
                m_failedFile = m_files[m_nextFile];
                m_failedError = static_cast<int>(file->error());
                return Step::OpenFailed;
            }
            ++m_nextFile;
            m_file = std::move(file);
            m_freshFile = true;
            continue;
        } else {
            // The stream's end: the carried bytes, zero-filled.
            plainBytes = m_chunker.Carried();
            cipher = m_chunker.Finish();
            m_ended = true;
            return cipher.isEmpty() ? Step::End : Step::Chunk;
        }
        if (!cipher.isEmpty()) {
            plainBytes = PlainBytesOf(cipher);
            return Step::Chunk;
        }
    }
    return Step::End;
}

bool TransferStreamSource::ReadOpenFile(QByteArray& cipher) {
    const qsizetype wanted = m_chunker.ReadSize();
    QByteArray piece(wanted, Qt::Uninitialized);
    const qint64 got = m_file->read(piece.data(), wanted);
    const bool first = m_freshFile;
    m_freshFile = false;
    if (got < 0) {
        m_failedFile = m_file->fileName();
        m_failedOnFirstRead = first;
        m_failedError = static_cast<int>(m_file->error());
        CloseFile();
        return false;
    }
    // A short read is the file's end.
    if (got < wanted)
        CloseFile();
    piece.truncate(got);
    (void)m_chunker.Push(piece, cipher);
    return true;
}
