#include "launcher/UpdateDownload.h"

#include <algorithm>
#include <limits>

#include <QFile>
#include <QSaveFile>

#include "core/CLogFile.h"
#include "platform/Cp949Codec.h"
#include "platform/HttpClient.h"

namespace {

std::uint32_t Clamp32(qint64 value) {
    return static_cast<std::uint32_t>(
        std::clamp<qint64>(value, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Cuts the reply into what goes to the file, watching for the marker.
class ReplyWriter {
public:
    enum class Stop { None, Marker, WriteFailed };

    ReplyWriter(QSaveFile& file, bool textMode, const QByteArray& marker,
                const UpdateDownload::Progress& progress)
        : file_(file), textMode_(textMode), marker_(marker), progress_(progress) {}

    bool feed(const char* data, qsizetype size) {
        received_ += size;
        pending_.append(data, size);
        return textMode_ ? writeLines(false) : writeBlocks(false);
    }
    // The rest after the reply ended.
    bool finish() { return textMode_ ? writeLines(true) : writeBlocks(true); }

    // The announced length (0 while none is known), for the progress.
    void setAnnounced(qint64 length) { announced_ = std::max<qint64>(length, 0); }

    Stop stop() const { return stop_; }
    qint64 received() const { return received_; }

private:
    bool writeLines(bool atEnd) {
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = pending_.indexOf('\n', start);
            if (end < 0)
                break;
            if (!writeLine(QByteArrayView(pending_).sliced(start, end - start)))
                return false;
            start = end + 1;
        }
        pending_.remove(0, start);
        if (atEnd && !pending_.isEmpty()) {
            const QByteArray last = pending_;
            pending_.clear();
            return writeLine(last);
        }
        return true;
    }

    bool writeLine(QByteArrayView line) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(marker_))
            return halt(Stop::Marker);
        QByteArray text(line.data(), line.size());
        text.append("\r\n");
        if (file_.write(text) != text.size())
            return halt(Stop::WriteFailed);
        written_ += line.size();
        advance();
        return true;
    }

    bool writeBlocks(bool atEnd) {
        qsizetype start = 0;
        while (pending_.size() - start >= UpdateDownload::kBlockBytes ||
               (atEnd && start < pending_.size())) {
            const qsizetype size =
                std::min<qsizetype>(UpdateDownload::kBlockBytes, pending_.size() - start);
            if (!writeBlock(QByteArrayView(pending_).sliced(start, size)))
                return false;
            start += size;
        }
        pending_.remove(0, start);
        return true;
    }

    // The block is looked at as text: up to its first NUL, after what the
    // blocks before it left of their text (a marker may straddle two blocks).
    bool writeBlock(QByteArrayView block) {
        const qsizetype firstNul = block.indexOf('\0');
        QByteArray text = carried_;
        text.append(firstNul < 0 ? block : block.first(firstNul));
        if (text.contains(marker_))
            return halt(Stop::Marker);
        const qsizetype lastNul = block.lastIndexOf('\0');
        if (lastNul >= 0)
            text = block.sliced(lastNul + 1).toByteArray();
        const qsizetype keep = std::max<qsizetype>(marker_.size() - 1, 0);
        carried_ = text.right(keep);

        const qint64 written = file_.write(block.data(), block.size());
        if (written > 0)
            written_ += written;
        if (written != block.size())
            return halt(Stop::WriteFailed);
        advance();
        return true;
    }

    void advance() {
        if (progress_.advanced)
            progress_.advanced(Clamp32(announced_), Clamp32(written_));
    }

    bool halt(Stop why) {
        stop_ = why;
        return false;
    }

    QSaveFile& file_;
    const bool textMode_;
    const QByteArray& marker_;
    const UpdateDownload::Progress& progress_;
    QByteArray pending_;
    QByteArray carried_;
    qint64 announced_ = 0;
    qint64 received_ = 0;
    qint64 written_ = 0;
    Stop stop_ = Stop::None;
};

}  // namespace

UpdateDownload::UpdateDownload(QString logClass, const QString& notFoundMarker, Progress progress)
    : logClass_(std::move(logClass)),
      marker_(platform::Cp949Codec::encode(notFoundMarker)),
      progress_(std::move(progress)) {}

bool UpdateDownload::IsTextMode(const QString& localPath) {
    const QString extension = localPath.right(3);
    return extension.compare(u"xml", Qt::CaseInsensitive) == 0 ||
           extension.compare(u"txt", Qt::CaseInsensitive) == 0 ||
           extension.compare(u"ini", Qt::CaseInsensitive) == 0;
}

bool UpdateDownload::Download(const QString& url, const QString& localPath,
                              const QString& permissionsFrom) {
    auto completed = [this] {
        if (progress_.completed)
            progress_.completed();
    };
    auto logNotFound = [&] {
        CLogFile::Instance().WriteText(
            QStringLiteral("%1::Download() - 404 Not Found. DownloadURL(%2)").arg(logClass_, url));
    };

    const bool replacing = QFile::exists(localPath);
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        completed();
        return false;
    }
    if (!replacing && !permissionsFrom.isEmpty() && QFile::exists(permissionsFrom))
        file.setPermissions(QFile::permissions(permissionsFrom));

    ReplyWriter writer(file, IsTextMode(localPath), marker_, progress_);
    platform::HttpRequest request;
    request.url = url;
    request.noCache = true;
    // An answer other than 200 is not the file: nothing of it is written.
    bool wanted = true;
    request.onBodyStart = [&](int status, qint64 contentLength) {
        wanted = status == 200;
        writer.setAnnounced(contentLength);
    };
    const platform::HttpResult result = platform::HttpClient::stream(
        request,
        [&](const char* data, qsizetype size) { return wanted && writer.feed(data, size); });

    if (writer.stop() == ReplyWriter::Stop::Marker) {
        logNotFound();
        completed();
        return false;
    }
    if (result.status != 200 && (result.transferred || !wanted)) {
        if (result.status == 404)
            logNotFound();
        else
            CLogFile::Instance().WriteText(
                QStringLiteral("%1::Download() - HTTP status(%2). DownloadURL(%3)")
                    .arg(logClass_, QString::number(result.status), url));
        completed();
        return false;
    }
    if (writer.stop() == ReplyWriter::Stop::WriteFailed)
        return false;
    if (!result.transferred || result.cancelled) {
        CLogFile::Instance().WriteText(QStringLiteral("%1::Download() - %2. DownloadURL(%3)")
                                           .arg(logClass_, result.error, url));
        return false;
    }
    if (!writer.finish()) {
        if (writer.stop() == ReplyWriter::Stop::Marker) {
            logNotFound();
            completed();
        }
        return false;
    }
    if (result.contentLength >= 0 && writer.received() != result.contentLength) {
        CLogFile::Instance().WriteText(
            QStringLiteral("%1::Download() - Incomplete reply(%2 of %3 bytes). DownloadURL(%4)")
                .arg(logClass_, QString::number(writer.received()),
                     QString::number(result.contentLength), url));
        return false;
    }
    return file.commit();
}
