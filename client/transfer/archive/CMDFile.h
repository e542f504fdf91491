#pragma once
// The message-data file: a 16-digit header giving the length of the record
// text, the record text, then a kind-specific tail. Reading and writing the
// container, parsing and building the common record (peers, time, RTF
// length, title and body), the kinds' extensions and folders, the names of
// new items, the read mark and the read log of sent items.
//
// All bytes are code page 949; positions and lengths count those bytes.
// Stateless; thread-safe (the functions that name new files take the
// sequence from the caller).

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

struct _tagMessengerData;

class CMDFile {
public:
    CMDFile() = delete;

    // Kinds of item.
    static constexpr int kReceiveMessage = 1;
    static constexpr int kSendMessage = 2;
    static constexpr int kReceiveFile = 3;
    static constexpr int kSendFile = 4;
    static constexpr int kWhisperBackup = 5;
    static constexpr int kChatBackup = 9;
    static constexpr int kEDoc = 10;
    static constexpr int kReceiveGroupMessage = 11;
    static constexpr int kSendGroupMessage = 12;
    static constexpr int kSendSMS = 13;

    static constexpr int kHeaderLength = 16;
    // The read-confirm mark "√" as code page 949 bytes.
    static constexpr const char* kReadConfirmMark = "\xA1\xEE";
    static constexpr const char* kTitleSeparator = "{{{TACSS}}}";

    // The file extension and the archive folder name of a kind; empty for an
    // unknown kind.
    static QString ExtensionOfKind(int kind);
    static QString FolderOfKind(int kind);
    // The kind of an extension (any case), 0 when none.
    static int KindOfExtension(const QString& extension);
    // Whether path ends with extension (ASCII), compared without regard to
    // case as text is compared: the point is not part of it.
    static bool EndsWithExtension(const QString& path, QLatin1StringView extension);
    // The kind whose extension path ends with, compared as EndsWithExtension
    // compares; 0 when none.
    static int KindOfPath(const QString& path);

    // "%016d" of the record text's length.
    static QByteArray FormatMDHeader(qint64 textLength);
    // Decides the record text's length and the RTF length text from the
    // first 16 bytes of a file. The older form (ten digits of the length, a
    // separator, the RTF length) is taken only for note files and only when
    // the byte after the first ten is not a digit, so a new header of a
    // million or more never passes for it. False when the length is 0 or
    // not a number.
    static bool ReadMDHeader(const QByteArray& header, bool noteFile, qint64& textLength,
                             QString& rtfLength);

    // Reads the header, the record text and, when payload is given, the
    // tail. The older header is read for a path ending in "rmb" or "smb"
    // (any case). rtfLength is its RTF length, else empty. False
    // when the file cannot be opened or read, the header is invalid, or the
    // file is shorter than its header says.
    static bool ReadMDFile(const QString& path, QByteArray& text, qint64& fileLength,
                           QString& rtfLength, QByteArray* payload = nullptr);
    // The same for a reader that is done with the record text before it
    // reads another file on this thread: text may then refer to the bytes
    // read (the thread's read buffer) instead of holding a copy of them.
    static bool ReadMDFileInPlace(const QString& path, QByteArray& text, qint64& fileLength,
                                  QString& rtfLength, QByteArray* payload = nullptr);

    // Parses the common record of a kind into record and replaces text by
    // the remainder after field 4. A non-empty rtfLength stands for field 3,
    // which the text then does not carry. On failure the record is cleared,
    // text is left as it was and error, when given, names the failure
    // ("InvalidDataException", "IndexOutOfRangeException" or an empty text).
    static bool ParseMDRecord(int kind, QByteArray& text, const QString& rtfLength,
                              _tagMessengerData& record, QString* error = nullptr);

    // TAB and FF in a title or body as written, and back.
    static QString EscapeMDText(const QString& text);
    static QString UnescapeMDText(const QString& text);
    // A title or body field's bytes decoded and unescaped.
    static QString DecodeMDText(const QByteArray& bytes);

    // The record text of record: peers (id LF name, VT-separated), TAB,
    // time ["||" reserved time], TAB, field 3, TAB, [mark] title separator
    // body (escaped; the separator is left out for an empty title except in
    // the note kinds, whose writers always put it). With a remainder, a TAB and the remainder
    // follow; without one field 4 runs to the end, as saved chats write it.
    static QByteArray BuildMDRecord(const _tagMessengerData& record,
                                    const std::optional<QByteArray>& remainder);
    // Header, record text and tail.
    static QByteArray BuildMDImage(const QByteArray& text, const QByteArray& tail);

    // Writes image to path through a file beside it that is renamed into
    // place; an existing path is never replaced. False with error set when
    // path exists or writing fails; nothing is left behind then.
    static bool WriteMDFileNew(const QString& path, const QByteArray& image, QString& error);

    // folder + seconds + "%02d" of sequence [+ "x"] + "." + extension.
    static QString MakeMDFileName(const QString& folder, quint64 seconds, int sequence,
                                  const QString& extension, bool readMarked = false);
    // Writes image as a new item of the kind in folder, named for seconds
    // and the next sequence; a name in use, with or without its read mark,
    // takes the next sequence, for at most 100 tries. path is the name
    // written.
    static bool WriteNewMDItem(const QString& folder, int kind, quint64 seconds,
                               const std::function<int()>& nextSequence, const QByteArray& image,
                               bool readMarked, QString& path, QString& error);

    // path with "x" before the last point of its file name, unchanged when
    // already marked or when the file name has no point.
    static QString AddMDReadMark(const QString& path);
    static bool FileExists(const QString& path);

    // The time text without blanks, ":", "-" and "/": the key a receipt
    // names its item by.
    static QString MDItemKey(const QString& timeText);
    // folder + key + ".log".
    static QString MDReadLogPath(const QString& folder, const QString& timeText);
    // The (reader id, "yyyy-mm-dd hh:mm:ss") pairs of a sent note's or sent
    // file's read log in the logged-in user's folder of the kind; other kinds
    // leave readers untouched. A missing log gives an empty list.
    static void ReadMDReadLog(int kind, const QString& timeText,
                              QList<QPair<QString, QString>>& readers);
    // The same with the kind's folder given.
    static void ReadMDReadLogIn(const QString& folder, int kind, const QString& timeText,
                                QList<QPair<QString, QString>>& readers);
    // Appends the pairs of a read log's bytes ("id:yyyymmddhhmmss" lines).
    static void ParseMDReadLog(const QByteArray& log, QList<QPair<QString, QString>>& readers);

private:
    static bool readMDFile(const QString& path, QByteArray& text, qint64& fileLength,
                           QString& rtfLength, QByteArray* payload, bool inPlace);
};
