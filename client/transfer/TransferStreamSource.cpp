#include "client/transfer/TransferStreamSource.h"

#include <QFileInfo>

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

bool TransferStreamSource::HasMore() const {
    if (m_ended)
        return false;
    if (m_chunker.Carried() > 0 || InHeader() || (m_file && !m_file->atEnd()))
        return true;
    for (qsizetype i = m_nextFile; i < m_files.size(); ++i) {
        if (QFileInfo(m_files[i]).size() > 0)
            return true;
    }
    return false;
}

void TransferStreamSource::CloseFile() {
    m_file.reset();
    m_freshFile = false;
}

TransferStreamSource::Step TransferStreamSource::Next(QByteArray& plain) {
    const qsizetype start = plain.size();
    while (!m_ended) {
        if (InHeader()) {
            const qsizetype length =
                std::min(m_chunker.ReadSize(), m_header.size() - m_headerOffset);
            (void)m_chunker.PushPlain(QByteArrayView(m_header).sliced(m_headerOffset, length),
                                      plain);
            m_headerOffset += length;
        } else if (m_file) {
            if (!ReadOpenFile(plain))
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
            // The stream's end: the carried bytes, which the cipher fills up.
            m_chunker.FinishPlain(plain);
            m_ended = true;
            return plain.size() > start ? Step::Chunk : Step::End;
        }
        if (plain.size() > start)
            return Step::Chunk;
    }
    return Step::End;
}

bool TransferStreamSource::ReadOpenFile(QByteArray& plain) {
    const qsizetype wanted = m_chunker.ReadSize();
    m_readBuffer.resize(wanted);
    const qint64 got = m_file->read(m_readBuffer.data(), wanted);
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
    (void)m_chunker.PushPlain(QByteArrayView(m_readBuffer).first(got), plain);
    return true;
}
