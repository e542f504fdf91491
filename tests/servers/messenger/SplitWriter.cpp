#include "tests/servers/messenger/SplitWriter.h"

#include <QTcpSocket>

namespace messengerserver {

SplitWriter::SplitWriter(QTcpSocket& socket, const WriteSplit& split, QObject* parent)
    : QObject(parent), socket_(socket), split_(split) {
    gap_.setSingleShot(true);
    gap_.setTimerType(Qt::PreciseTimer);
    connect(&gap_, &QTimer::timeout, this, &SplitWriter::writePieces);
}

void SplitWriter::setSplit(const WriteSplit& split) {
    split_ = split;
}

void SplitWriter::write(const QByteArray& bytes) {
    queued_.append(bytes);
    if (!gap_.isActive())
        writePieces();
}

void SplitWriter::closeWhenWritten() {
    closeRequested_ = true;
    if (!gap_.isActive())
        writePieces();
}

qsizetype SplitWriter::nextPieceLength() const {
    switch (split_.kind) {
        case WriteSplit::Kind::Whole:
            break;
        case WriteSplit::Kind::EveryByte:
            return 1;
        case WriteSplit::Kind::AtOffsets:
            for (qint64 offset : split_.offsets) {
                if (offset > streamOffset_)
                    return std::min<qsizetype>(queued_.size(), offset - streamOffset_);
            }
            break;
    }
    return queued_.size();
}

void SplitWriter::writePieces() {
    while (!queued_.isEmpty()) {
        const qsizetype length = nextPieceLength();
        socket_.write(queued_.constData(), length);
        socket_.flush();
        queued_.remove(0, length);
        streamOffset_ += length;
        // What is left begins at a cut.
        if (!queued_.isEmpty() && split_.gapMs > 0) {
            gap_.start(split_.gapMs);
            return;
        }
    }
    if (closeRequested_)
        socket_.disconnectFromHost();
}

}  // namespace messengerserver
