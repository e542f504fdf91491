#include "client/transfer/archive/CMDFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/archive/MDFolderScope.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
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

char16_t asciiLower(char16_t ch) {
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

// The first kind, in the table's order, whose extension path ends with.
int kindByEachExtension(const QString& path) {
    for (const KindEntry& entry : kKinds) {
        if (CMDFile::EndsWithExtension(path, QLatin1StringView(entry.extension)))
            return entry.kind;
    }
    return 0;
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
    // TAB first: the list's end is near, a VT may be far or absent, and
    // each later stop is searched only up to the nearest found before it.
    const char* nameStops = usesLfNameRule(kind) ? "\t\v\n" : "\t\v";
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
            itemEnd = MDRecordScan::FindAny(text, nameEnd + 1, "\t\v");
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
    return MDRecordScan::FindAnyOrEnd(text, from, "\t\f");
}

// The first title separator in text from from to to, or to.
qsizetype separatorAt(const QByteArray& text, qsizetype from, qsizetype to) {
    const std::string_view field(text.constData() + from, static_cast<size_t>(to - from));
    const size_t at = field.find(CMDFile::kTitleSeparator);
    return at == std::string_view::npos ? to : from + static_cast<qsizetype>(at);
}

QString decodeUnescaped(const QByteArray& text, qsizetype from, qsizetype to) {
    return CMDFile::DecodeMDText(QByteArray::fromRawData(text.constData() + from, to - from));
}

// Field 4, from from to to. The separator is split off in the bytes: it is
// ASCII and its first byte, '{', is never the second byte of a double-byte
// character, so the bytes hold it exactly where the decoded text does, and
// the pieces decode as they read in the whole. Empty pieces count but for a
// last one.
void parseTitleAndBody(const QByteArray& text, qsizetype from, qsizetype to,
                       _tagMessengerData& record) {
    if (from == to)
        return;
    const qsizetype markLength = static_cast<qsizetype>(std::strlen(CMDFile::kReadConfirmMark));
    if (to - from >= markLength &&
        std::memcmp(text.constData() + from, CMDFile::kReadConfirmMark, markLength) == 0) {
        record.m_bReadConfirm = true;
        from += markLength;
    }
    const qsizetype separatorLength =
        static_cast<qsizetype>(std::strlen(CMDFile::kTitleSeparator));
    const qsizetype first = separatorAt(text, from, to);
    const qsizetype bodyFrom = first + separatorLength;
    if (first == to || bodyFrom >= to) {
        // One piece: the whole field, or what stands before a separator that
        // ends it.
        record.m_strBody = decodeUnescaped(text, from, first);
        return;
    }
    record.m_strTitle = decodeUnescaped(text, from, first);
    record.m_strBody = decodeUnescaped(text, bodyFrom, separatorAt(text, bodyFrom, to));
}

// Fields 1 to 4 of text into record; returns where the remainder starts
// (the text's length when there is none).
qsizetype parseRecord(int kind, const QByteArray& text, const QString& rtfLength,
                      _tagMessengerData& record) {
    const qsizetype length = text.size();
    qsizetype at = parsePeers(kind, text, record) + 1;
    if (at >= length)
        indexOutOfRange();

    const qsizetype timeEnd = fieldEnd(text, at);
    const QString time = MDRecordScan::Decode(text, at, timeEnd);
    const qsizetype split = time.indexOf(QStringLiteral("||"));
    record.m_strTime = split < 0 ? time : time.left(split);
    record.m_strReservedTime = split < 0 ? QString() : time.mid(split + 2);
    at = timeEnd + 1;
    if (at >= length)
        indexOutOfRange();

    if (rtfLength.isEmpty()) {
        const qsizetype end = fieldEnd(text, at);
        record.m_strField3 = MDRecordScan::Decode(text, at, end);
        at = end + 1;
        if (at >= length)
            indexOutOfRange();
    } else {
        record.m_strField3 = rtfLength;
    }

    const qsizetype end = fieldEnd(text, at);
    parseTitleAndBody(text, at, end, record);
    return end < length ? end + 1 : length;
}

QString kindFolderName(int kind) {
    const KindEntry* entry = findKind(kind);
    return entry ? QString::fromLatin1(entry->folder) : QString();
}

// Opens the file named by the bytes of a path for reading without waiting;
// an item of a folder held open by an MDFolderScope is opened relative to it.
int openBytesForReading(const char* path) {
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    const char* name = nullptr;
    const int folder = MDFolderScope::FolderHolding(path, name);
    return folder >= 0 ? ::openat(folder, name, kFlags) : ::open(path, kFlags);
}

// Most paths are ASCII, whose bytes are their code units: they are copied
// to the stack instead of being encoded through the locale's converter into
// a new array.
int openForReading(const QString& path) {
    char ascii[512];
    const qsizetype length = path.size();
    if (length >= qsizetype(sizeof ascii))
        return openBytesForReading(QFile::encodeName(path).constData());
    const QChar* units = path.constData();
    char16_t all = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = units[i].unicode();
        all |= unit;
        ascii[i] = static_cast<char>(unit);
    }
    if (all >= 0x80)
        return openBytesForReading(QFile::encodeName(path).constData());
    ascii[length] = '\0';
    return openBytesForReading(ascii);
}

// A file opened for reading by its descriptor: the archive window and the
// expiry check read every item, so one open and positioned reads stand in
// for the buffered file object. It opens without waiting, so a named pipe
// under an item's name cannot hold the reader until somebody writes to it.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path) : fd_(openForReading(path)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The file's first bytes, at most most of them, into start (valid until
    // the next readStart on this thread), and the file's length. A read of
    // a regular file comes back short only at its end, so a file shorter
    // than most needs no size query; a pipe, a terminal or a folder fails
    // that read. A file that fills it is asked its size, and must be a
    // regular file. False when the file is not open or cannot be read.
    bool readStart(qint64 most, QByteArrayView& start, qint64& length) const {
        if (fd_ < 0)
            return false;
        static thread_local std::vector<char> buffer;
        buffer.resize(static_cast<size_t>(most));
        ssize_t got = -1;
        do
            got = ::pread(fd_, buffer.data(), buffer.size(), 0);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            return false;
        qint64 size = got;
        if (got == most) {
            struct stat info {};
            if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
                return false;
            size = static_cast<qint64>(info.st_size);
        }
        length = size;
        start = QByteArrayView(buffer.data(), std::min<qint64>(got, size));
        return true;
    }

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
};

// The most read at once when an item is opened.
constexpr qint64 kFirstReadLength = 64 * 1024;

// length bytes from offset: out of start, the file's first bytes, when it
// holds them all, else read from the file.
QByteArray piece(const ReadOnlyFile& file, QByteArrayView start, qint64 offset, qint64 length) {
    if (offset + length <= start.size())
        return start.sliced(offset, length).toByteArray();
    return file.read(offset, length);
}

// The same, referring to the bytes in start instead of copying them when it
// holds them all.
QByteArray pieceInPlace(const ReadOnlyFile& file, QByteArrayView start, qint64 offset,
                        qint64 length) {
    if (offset + length <= start.size())
        return QByteArray::fromRawData(start.data() + offset, length);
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

bool CMDFile::EndsWithExtension(const QString& path, QLatin1StringView extension) {
    if (path.size() < extension.size())
        return false;
    const QStringView ending = QStringView(path).right(extension.size());
    // Every item is asked for every kind: ASCII folds as ASCII and is
    // compared here; a letter beyond it, such as the long s that folds to
    // "s", is left to the text comparison.
    for (qsizetype i = 0; i < ending.size(); ++i) {
        const char16_t ch = ending[i].unicode();
        if (ch >= 0x80)
            return ending.compare(extension, Qt::CaseInsensitive) == 0;
        if (asciiLower(ch) != asciiLower(static_cast<char16_t>(extension[i].unicode())))
            return false;
    }
    return true;
}

int CMDFile::KindOfPath(const QString& path) {
    // Every item opened is asked: its ending is read once. No kind's
    // extension is longer than four letters or ends another's.
    constexpr qsizetype kLongest = 4;
    const QStringView ending = QStringView(path).right(kLongest);
    char lower[kLongest];
    for (qsizetype i = 0; i < ending.size(); ++i) {
        const char16_t ch = ending[i].unicode();
        if (ch >= 0x80)
            return kindByEachExtension(path);
        lower[i] = static_cast<char>(asciiLower(ch));
    }
    const std::string_view endingText(lower, static_cast<size_t>(ending.size()));
    for (const KindEntry& entry : kKinds) {
        if (endingText.ends_with(entry.extension))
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
    // Read where it stands: every item opened passes here.
    const QByteArray head = QByteArray::fromRawData(header.constData(), kHeaderLength);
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
    return readMDFile(path, text, fileLength, rtfLength, payload, false);
}

bool CMDFile::ReadMDFileInPlace(const QString& path, QByteArray& text, qint64& fileLength,
                                QString& rtfLength, QByteArray* payload) {
    return readMDFile(path, text, fileLength, rtfLength, payload, true);
}

bool CMDFile::readMDFile(const QString& path, QByteArray& text, qint64& fileLength,
                         QString& rtfLength, QByteArray* payload, bool inPlace) {
    text.clear();
    rtfLength.clear();
    fileLength = 0;
    const ReadOnlyFile file(path);
    // Items are small: one read usually brings the header, the record and
    // the tail together.
    QByteArrayView start;
    if (!file.readStart(kFirstReadLength, start, fileLength))
        return false;
    // The same rule the item factory picks a note by: the path's ending.
    const int pathKind = KindOfPath(path);
    const bool noteFile = pathKind == kReceiveMessage || pathKind == kSendMessage;
    qint64 textLength = 0;
    if (!ReadMDHeader(QByteArray::fromRawData(start.data(), start.size()), noteFile, textLength,
                      rtfLength))
        return false;
    if (textLength > fileLength - kHeaderLength) {
        rtfLength.clear();
        return false;
    }
    const qint64 tailLength = fileLength - kHeaderLength - textLength;
    QByteArray tail;
    if (payload != nullptr)
        tail = piece(file, start, kHeaderLength + textLength, tailLength);
    QByteArray record = inPlace ? pieceInPlace(file, start, kHeaderLength, textLength)
                                : piece(file, start, kHeaderLength, textLength);
    if (record.size() != textLength || (payload != nullptr && tail.size() != tailLength)) {
        rtfLength.clear();
        return false;
    }
    text = std::move(record);
    if (payload != nullptr)
        *payload = std::move(tail);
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
    qsizetype remainder = 0;
    try {
        remainder = parseRecord(kind, text, rtfLength, record);
    } catch (const RecordException& failure) {
        record.Clear();
        if (error)
            *error = QString::fromLatin1(failure.name);
        return false;
    }
    // Dropping the front of a text held only here moves no byte; a text
    // that refers to bytes it does not hold gets a copy of the remainder
    // alone.
    if (text.isDetached())
        text.remove(0, remainder);
    else
        text = text.sliced(remainder);
    if (error)
        error->clear();
    return true;
}

// One pass that copies the runs between the two characters; a text without
// either (most are) is handed back shared.
QString CMDFile::EscapeMDText(const QString& text) {
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* run = begin;
    QString escaped;
    for (const QChar* at = begin; at != end; ++at) {
        if (*at != QChar(kFf) && *at != QChar(kTab))
            continue;
        if (run == begin)
            escaped.reserve(text.size() + text.size() / 8 + 16);
        escaped.append(run, at - run);
        escaped.append(*at == QChar(kFf) ? QStringLiteral("{{{FORM_FEED}}}")
                                         : QStringLiteral("{{{TAB}}}"));
        run = at + 1;
    }
    if (run == begin)
        return text;
    escaped.append(run, end - run);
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

QString CMDFile::DecodeMDText(const QByteArray& bytes) {
    // An escape begins with '{', which is never the second byte of a
    // double-byte character: bytes without it decode to a text without
    // escapes, and searching the bytes is quicker than the text.
    const QString text = platform::Cp949Codec::decode(bytes);
    return bytes.contains('{') ? UnescapeMDText(text) : text;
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
    QByteArrayView start;
    qint64 length = 0;
    if (!log.readStart(kFirstReadLength, start, length))
        return;
    ParseMDReadLog(piece(log, start, 0, length), readers);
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
