#include "client/transfer/archive/CMDFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr char kTab = '\t';
constexpr char kLf = '\n';
constexpr char kVt = '\v';
constexpr char kFf = '\f';

struct KindEntry {
    int kind;
    const char* extension;
    const char* folder;
};

constexpr KindEntry kKinds[] = {
    {CMDFile::kReceiveMessage, "rmb", "ReceiveMessage"},
    {CMDFile::kSendMessage, "smb", "SendMessage"},
    {CMDFile::kReceiveFile, "rfb", "ReceiveFile"},
    {CMDFile::kSendFile, "sfb", "SendFile"},
    {CMDFile::kWhisperBackup, "wb", "WhisperBackup"},
    {CMDFile::kChatBackup, "cb", "ChatBackup"},
    {CMDFile::kEDoc, "ed", "EDoc"},
    {CMDFile::kReceiveGroupMessage, "rgb", "ReceiveGroupMessage"},
    {CMDFile::kSendGroupMessage, "sgb", "SendGroupMessage"},
    {CMDFile::kSendSMS, "ssms", "SendSMS"},
};

const KindEntry* findKind(int kind) {
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

// Thrown inside the record parser only; ParseMDRecord turns it into false.
struct RecordException {
    const char* name;
};

[[noreturn]] void invalidData() {
    throw RecordException{"InvalidDataException"};
}

[[noreturn]] void indexOutOfRange() {
    throw RecordException{"IndexOutOfRangeException"};
}

// Like atol on the bytes: leading blanks, then decimal digits up to the
// first other byte. nullopt when there is no digit.
std::optional<qint64> leadingNumber(const QByteArray& bytes) {
    qsizetype at = 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == kTab))
        ++at;
    qint64 value = 0;
    const qsizetype first = at;
    // 16 digits at most, so the value cannot overflow.
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at)
        value = value * 10 + (bytes[at] - '0');
    if (at == first)
        return std::nullopt;
    return value;
}

bool usesLfNameRule(int kind) {
    return kind >= CMDFile::kReceiveMessage && kind <= CMDFile::kSendFile;
}

// Field 1; returns the position of the TAB that ends the list.
qsizetype parsePeers(int kind, const QByteArray& text, _tagMessengerData& record) {
    const char* nameStops = usesLfNameRule(kind) ? "\v\t\n" : "\v\t";
    qsizetype begin = 0;
    for (;;) {
        if (begin < text.size() && text[begin] == kLf)
            invalidData();
        const qsizetype idEnd = text.indexOf(kLf, begin);
        if (idEnd < 0)
            indexOutOfRange();
        qsizetype nameEnd = MDRecordScan::FindAny(text, idEnd + 1, nameStops);
        if (nameEnd < 0)
            indexOutOfRange();
        record.m_lstPeer.append({MDRecordScan::DecodeTrimmed(text, begin, idEnd),
                                 MDRecordScan::DecodeTrimmed(text, idEnd + 1, nameEnd)});
        qsizetype itemEnd = nameEnd;
        if (text[nameEnd] == kLf) {
            itemEnd = MDRecordScan::FindAny(text, nameEnd + 1, "\v\t");
            if (itemEnd < 0)
                indexOutOfRange();
        }
        if (text[itemEnd] == kTab)
            return itemEnd;
        begin = itemEnd + 1;
    }
}

// The end of a field that starts at from: the next TAB or FF, else the
// end of the text.
qsizetype fieldEnd(const QByteArray& text, qsizetype from) {
    const qsizetype end = MDRecordScan::FindAny(text, from, "\t\f");
    return end < 0 ? text.size() : end;
}

void parseTitleAndBody(const QByteArray& field, _tagMessengerData& record) {
    QByteArray rest = field;
    if (rest.startsWith(CMDFile::kReadConfirmMark)) {
        record.m_bReadConfirm = true;
        rest.remove(0, 2);
    }
    QStringList pieces;
    CUtil::SplitString(platform::Cp949Codec::decode(rest),
                       QString::fromLatin1(CMDFile::kTitleSeparator), pieces, true);
    if (pieces.size() == 1) {
        record.m_strBody = CMDFile::UnescapeMDText(pieces[0]);
    } else if (pieces.size() >= 2) {
        record.m_strTitle = CMDFile::UnescapeMDText(pieces[0]);
        record.m_strBody = CMDFile::UnescapeMDText(pieces[1]);
    }
}

void parseRecord(int kind, QByteArray& text, const QString& rtfLength, _tagMessengerData& record) {
    const qsizetype length = text.size();
    qsizetype at = parsePeers(kind, text, record) + 1;
    if (at >= length)
        indexOutOfRange();

    const qsizetype timeEnd = fieldEnd(text, at);
    const QString time = platform::Cp949Codec::decode(text.mid(at, timeEnd - at));
    const qsizetype split = time.indexOf(QStringLiteral("||"));
    record.m_strTime = split < 0 ? time : time.left(split);
    record.m_strReservedTime = split < 0 ? QString() : time.mid(split + 2);
    at = timeEnd + 1;
    if (at >= length)
        indexOutOfRange();

    if (rtfLength.isEmpty()) {
        const qsizetype end = fieldEnd(text, at);
        record.m_strField3 = platform::Cp949Codec::decode(text.mid(at, end - at));
        at = end + 1;
        if (at >= length)
            indexOutOfRange();
    } else {
        record.m_strField3 = rtfLength;
    }

    const qsizetype end = fieldEnd(text, at);
    parseTitleAndBody(text.mid(at, end - at), record);
    text = end < length ? text.mid(end + 1) : QByteArray();
}

QString kindFolderName(int kind) {
    const KindEntry* entry = findKind(kind);
    return entry ? QString::fromLatin1(entry->folder) : QString();
}

// A file opened for reading by its descriptor: the archive window and the
// expiry check read every item, so one open, one size query and positioned
// reads stand in for the buffered file object. Only a regular file opens:
// a named pipe under an item's name would hold the reader until somebody
// writes to it, so it is opened without waiting and then refused.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat info {};
        if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        size_ = fd_ >= 0 ? static_cast<qint64>(info.st_size) : 0;
    }
    ~ReadOnlyFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    qint64 size() const { return size_; }

    // Up to length bytes from offset; fewer at the end of the file or on a
    // read error.
    QByteArray read(qint64 offset, qint64 length) const {
        QByteArray bytes(std::max<qint64>(length, 0), Qt::Uninitialized);
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t got =
                ::pread(fd_, bytes.data() + done, static_cast<size_t>(bytes.size() - done),
                        static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done);
        return bytes;
    }

private:
    int fd_;
    qint64 size_ = 0;
};

// The most read at once when an item is opened.
constexpr qint64 kFirstReadLength = 64 * 1024;

// length bytes from offset: out of first, the file's first bytes, when it
// holds them all, else read from the file.
QByteArray piece(const ReadOnlyFile& file, const QByteArray& first, qint64 offset, qint64 length) {
    if (offset + length <= first.size())
        return first.mid(offset, length);
    return file.read(offset, length);
}

}  // namespace

QString CMDFile::ExtensionOfKind(int kind) {
    const KindEntry* entry = findKind(kind);
    return entry ? QString::fromLatin1(entry->extension) : QString();
}

QString CMDFile::FolderOfKind(int kind) {
    return kindFolderName(kind);
}

int CMDFile::KindOfExtension(const QString& extension) {
    for (const KindEntry& entry : kKinds) {
        if (extension.compare(QLatin1String(entry.extension), Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return 0;
}

QByteArray CMDFile::FormatMDHeader(qint64 textLength) {
    return QByteArray::number(textLength).rightJustified(kHeaderLength, '0');
}

bool CMDFile::ReadMDHeader(const QByteArray& header, bool noteFile, qint64& textLength,
                           QString& rtfLength) {
    textLength = 0;
    rtfLength.clear();
    if (header.size() < kHeaderLength)
        return false;
    const QByteArray head = header.left(kHeaderLength);
    if (noteFile && !(head[10] >= '0' && head[10] <= '9')) {
        const std::optional<qint64> older = leadingNumber(head.left(10));
        if (older && *older > 0) {
            textLength = *older;
            rtfLength = QString::number(leadingNumber(head.mid(11)).value_or(0));
            return true;
        }
    }
    textLength = leadingNumber(head).value_or(0);
    return textLength > 0;
}

bool CMDFile::ReadMDFile(const QString& path, QByteArray& text, qint64& fileLength,
                         QString& rtfLength, QByteArray* payload) {
    text.clear();
    rtfLength.clear();
    fileLength = 0;
    const ReadOnlyFile file(path);
    if (!file.isOpen())
        return false;
    fileLength = file.size();
    // The same rule the item factory picks a note by: the path's ending.
    const bool noteFile = path.endsWith(ExtensionOfKind(kReceiveMessage), Qt::CaseInsensitive) ||
                          path.endsWith(ExtensionOfKind(kSendMessage), Qt::CaseInsensitive);
    // Items are small: one read usually brings the header, the record and
    // the tail together.
    const QByteArray first = file.read(0, std::min(fileLength, kFirstReadLength));
    qint64 textLength = 0;
    if (!ReadMDHeader(first, noteFile, textLength, rtfLength))
        return false;
    if (textLength > fileLength - kHeaderLength) {
        rtfLength.clear();
        return false;
    }
    const qint64 tailLength = fileLength - kHeaderLength - textLength;
    const QByteArray record = piece(file, first, kHeaderLength, textLength);
    QByteArray tail;
    if (payload != nullptr)
        tail = piece(file, first, kHeaderLength + textLength, tailLength);
    if (record.size() != textLength || (payload != nullptr && tail.size() != tailLength)) {
        rtfLength.clear();
        return false;
    }
    text = record;
    if (payload != nullptr)
        *payload = tail;
    return true;
}

bool CMDFile::ParseMDRecord(int kind, QByteArray& text, const QString& rtfLength,
                            _tagMessengerData& record, QString* error) {
    record.Clear();
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty record text");
        return false;
    }
    record.m_nKind = kind;
    record.m_nTextLength = text.size();
    QByteArray remainder = text;
    try {
        parseRecord(kind, remainder, rtfLength, record);
    } catch (const RecordException& failure) {
        record.Clear();
        if (error)
            *error = QString::fromLatin1(failure.name);
        return false;
    }
    text = remainder;
    if (error)
        error->clear();
    return true;
}

QString CMDFile::EscapeMDText(const QString& text) {
    QString escaped = text;
    escaped.replace(QChar(kFf), QStringLiteral("{{{FORM_FEED}}}"));
    escaped.replace(QChar(kTab), QStringLiteral("{{{TAB}}}"));
    return escaped;
}

QString CMDFile::UnescapeMDText(const QString& text) {
    // Most texts hold no escape at all; finding one brace is quicker than
    // searching twice for the escapes.
    if (!text.contains(u'{'))
        return text;
    QString plain = text;
    plain.replace(QStringLiteral("{{{TAB}}}"), QString(QChar(kTab)));
    plain.replace(QStringLiteral("{{{FORM_FEED}}}"), QString(QChar(kFf)));
    return plain;
}

QByteArray CMDFile::BuildMDRecord(const _tagMessengerData& record,
                                  const std::optional<QByteArray>& remainder) {
    using platform::Cp949Codec;
    QByteArray text;
    for (qsizetype i = 0; i < record.m_lstPeer.size(); ++i) {
        if (i > 0)
            text += kVt;
        text += Cp949Codec::encode(record.m_lstPeer[i].first) + kLf +
                Cp949Codec::encode(record.m_lstPeer[i].second);
    }
    text += kTab;
    text += Cp949Codec::encode(record.m_strTime);
    if (!record.m_strReservedTime.isEmpty())
        text += "||" + Cp949Codec::encode(record.m_strReservedTime);
    text += kTab;
    text += Cp949Codec::encode(record.m_strField3);
    text += kTab;
    if (record.m_bReadConfirm)
        text += kReadConfirmMark;
    // Notes always carry the separator, even with an empty title; other
    // kinds write one only for a title.
    const bool note =
        record.m_nKind == CMDFile::kReceiveMessage || record.m_nKind == CMDFile::kSendMessage;
    if (note || !record.m_strTitle.isEmpty()) {
        text += Cp949Codec::encode(EscapeMDText(record.m_strTitle));
        text += kTitleSeparator;
    }
    text += Cp949Codec::encode(EscapeMDText(record.m_strBody));
    if (remainder) {
        text += kTab;
        text += *remainder;
    }
    return text;
}

QByteArray CMDFile::BuildMDImage(const QByteArray& text, const QByteArray& tail) {
    return FormatMDHeader(text.size()) + text + tail;
}

bool CMDFile::WriteMDFileNew(const QString& path, const QByteArray& image, QString& error) {
    if (QFileInfo::exists(path)) {
        error = QStringLiteral("The file exists already: %1").arg(path);
        return false;
    }
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        error = QStringLiteral("Cannot create a file in %1: %2")
                    .arg(target.absolutePath(), temporary.errorString());
        return false;
    }
    if (temporary.write(image) != image.size() || !temporary.flush() ||
        ::fsync(temporary.handle()) != 0) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, temporary.errorString());
        return false;
    }
    temporary.close();
    if (!ReceivedFileNames::MoveWithoutReplacing(temporary.fileName(), path)) {
        error = errno == EEXIST ? QStringLiteral("The file exists already: %1").arg(path)
                                : QStringLiteral("Cannot move the new file to %1: %2")
                                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}

QString CMDFile::MakeMDFileName(const QString& folder, quint64 seconds, int sequence,
                                const QString& extension, bool readMarked) {
    return folder + QString::number(seconds) +
           QStringLiteral("%1").arg(sequence, 2, 10, QLatin1Char('0')) +
           (readMarked ? QStringLiteral("x") : QString()) + QLatin1Char('.') + extension;
}

bool CMDFile::WriteNewMDItem(const QString& folder, int kind, quint64 seconds,
                             const std::function<int()>& nextSequence, const QByteArray& image,
                             bool readMarked, QString& path, QString& error) {
    path.clear();
    const QString extension = ExtensionOfKind(kind);
    if (extension.isEmpty()) {
        error = QStringLiteral("Unknown item kind %1").arg(kind);
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int sequence = nextSequence();
        const QString plain = MakeMDFileName(folder, seconds, sequence, extension, false);
        const QString marked = MakeMDFileName(folder, seconds, sequence, extension, true);
        if (FileExists(plain) || FileExists(marked))
            continue;
        const QString name = readMarked ? marked : plain;
        if (WriteMDFileNew(name, image, error)) {
            path = name;
            return true;
        }
        // Taken between the check and the move: try the next name.
        if (!FileExists(name))
            return false;
    }
    error = QStringLiteral("No free item name in %1 for the time %2").arg(folder).arg(seconds);
    return false;
}

QString CMDFile::AddMDReadMark(const QString& path) {
    const qsizetype point = path.lastIndexOf(QLatin1Char('.'));
    // A point in a folder's name is no extension's point.
    if (point < 0 || point < path.lastIndexOf(QLatin1Char('/')))
        return path;
    if (point > 0 && path[point - 1] == QLatin1Char('x'))
        return path;
    QString marked = path;
    marked.insert(point, QLatin1Char('x'));
    return marked;
}

bool CMDFile::FileExists(const QString& path) {
    return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), F_OK) == 0;
}

QString CMDFile::MDItemKey(const QString& timeText) {
    QString key = timeText;
    key.remove(QLatin1Char(':'));
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('/'));
    key.remove(QLatin1Char(' '));
    return key;
}

QString CMDFile::MDReadLogPath(const QString& folder, const QString& timeText) {
    return folder + MDItemKey(timeText) + QStringLiteral(".log");
}

void CMDFile::ReadMDReadLog(int kind, const QString& timeText,
                            QList<QPair<QString, QString>>& readers) {
    if (kind != kSendMessage && kind != kSendFile)
        return;
    const QString folder =
        CQuarrowMessengerApp::Instance().GetMDFolder(kindFolderName(kind), CMyInfo_::GetUserId());
    ReadMDReadLogIn(folder, kind, timeText, readers);
}

void CMDFile::ReadMDReadLogIn(const QString& folder, int kind, const QString& timeText,
                              QList<QPair<QString, QString>>& readers) {
    if (kind != kSendMessage && kind != kSendFile)
        return;
    readers.clear();
    const ReadOnlyFile log(MDReadLogPath(folder, timeText));
    if (!log.isOpen())
        return;
    ParseMDReadLog(log.read(0, log.size()), readers);
}

void CMDFile::ParseMDReadLog(const QByteArray& log, QList<QPair<QString, QString>>& readers) {
    const QList<QByteArray> lines = log.split(kLf);
    for (QByteArray line : lines) {
        // The log is written in text mode on either system.
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = platform::Cp949Codec::decode(line);
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        const QString id = colon < 0 ? text : text.left(colon);
        const QString time = colon < 0 ? QString() : text.mid(colon + 1);
        if (time.size() <= 13)
            continue;
        readers.append({id, QStringLiteral("%1-%2-%3 %4:%5:%6")
                                .arg(time.mid(0, 4), time.mid(4, 2), time.mid(6, 2), time.mid(8, 2),
                                     time.mid(10, 2), time.mid(12, 2))});
    }
}
