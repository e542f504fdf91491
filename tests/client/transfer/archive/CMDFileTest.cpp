#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "platform/Cp949Codec.h"

namespace {

using Peers = QList<QPair<QString, QString>>;

QByteArray cp(const char* text) {
    return platform::Cp949Codec::encode(QString::fromUtf8(text));
}

QString u(const char* text) {
    return QString::fromUtf8(text);
}

const char* const kSent = "2008년 03월 05일 09:07:02";

QByteArray filled(qsizetype size, char byte) {
    return QByteArray(size, byte);
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A record as a Windows client writes it, with what the reader must make of
// it. The record text is put together by hand from the grammar, not by the
// writer under test.
struct RealRecord {
    const char* name;
    int kind;
    QByteArray text;
    QByteArray tail;
    Peers peers;
    QString time;
    QString reservedTime;
    QString field3;
    QString title;
    QString body;
    bool readConfirm;
    // nullopt: field 4 runs to the end of the text.
    std::optional<QByteArray> remainder;
};

std::vector<RealRecord> realRecords() {
    const QByteArray sent = cp(kSent);
    return {
        {"ReceivedNoteWithReceipt", CMDFile::kReceiveMessage,
         cp("kim\n김철수\t") + sent + "\t812\t" + CMDFile::kReadConfirmMark +
             cp("회의{{{TACSS}}}내일 10시\t\f"),
         filled(812, 'r'), Peers{{u("kim"), u("김철수")}}, u(kSent), QString(), u("812"), u("회의"),
         u("내일 10시"), true, QByteArray("\f")},
        {"ReservedSentNoteWithAttachments", CMDFile::kSendMessage,
         cp("lee\n이영희\vpark\n박민수\t") + sent +
             cp("||2008년 03월 06일 08:30:00\t40\t보고{{{TACSS}}}첨부 확인\t") +
             cp("a.txt\n120\v보고서.doc\n30\t/home/u/a.txt\n120\v/home/u/보고서.doc\n30\f"),
         filled(40, 's'), Peers{{u("lee"), u("이영희")}, {u("park"), u("박민수")}}, u(kSent),
         u("2008년 03월 06일 08:30:00"), u("40"), u("보고"), u("첨부 확인"), false,
         cp("a.txt\n120\v보고서.doc\n30\t/home/u/a.txt\n120\v/home/u/보고서.doc\n30\f")},
        {"NoteWithEmptyTitleAndEscapes", CMDFile::kReceiveMessage,
         cp("kim\n김철수\t") + sent + "\t3\t{{{TACSS}}}a{{{TAB}}}b{{{FORM_FEED}}}c\tx.bin\n4\n2\f",
         QByteArray("rtf") + "zz", Peers{{u("kim"), u("김철수")}}, u(kSent), QString(), u("3"),
         QString(), u("a\tb\fc"), false, QByteArray("x.bin\n4\n2\f")},
        {"ReceivedFiles", CMDFile::kReceiveFile,
         cp("choi\n최민호\t") + sent + cp("\t0\t파일 보냅니다\t\tplan.txt\n5\vlogo.png\n3\n2\f"),
         QByteArray("hello") + "pn", Peers{{u("choi"), u("최민호")}}, u(kSent), QString(), u("0"),
         QString(), u("파일 보냅니다"), false, cp("\tplan.txt\n5\vlogo.png\n3\n2\f")},
        {"SentFiles", CMDFile::kSendFile, cp("lee\n이영희\t") + sent + cp("\t0\t\tplan.txt\n5\f"),
         cp("/home/u/plan.txt\n5"), Peers{{u("lee"), u("이영희")}}, u(kSent), QString(), u("0"),
         QString(), QString(), false, QByteArray("plan.txt\n5\f")},
        {"SavedChat", CMDFile::kWhisperBackup,
         cp("kim\n김철수\vlee\n이영희\n(개발팀)\t") + sent +
             cp("\tNothing\t[09:00] 김철수 : 안녕{{{TAB}}}하세요\r\n[09:01] 이영희 : 네"),
         filled(64, 'w'), Peers{{u("kim"), u("김철수")}, {u("lee"), u("이영희\n(개발팀)")}},
         u(kSent), QString(), u("Nothing"), QString(),
         u("[09:00] 김철수 : 안녕\t하세요\r\n[09:01] 이영희 : 네"), false, std::nullopt},
        {"MeetingRoomChat", CMDFile::kChatBackup,
         cp("park\n박민수\vchoi\n최민호\t") + sent + cp("\tNothing\t회의록"), filled(10, 'c'),
         Peers{{u("park"), u("박민수")}, {u("choi"), u("최민호")}}, u(kSent), QString(),
         u("Nothing"), QString(), u("회의록"), false, std::nullopt},
        {"Alert", CMDFile::kEDoc,
         cp("approval\n결재 시스템\t") + sent +
             cp("\t0\t\t문서\n기안\n김철수\n1\n2\n3\f링크\f끝\f"),
         QByteArray(), Peers{{u("approval"), u("결재 시스템")}}, u(kSent), QString(), u("0"),
         QString(), QString(), false, cp("문서\n기안\n김철수\n1\n2\n3\f링크\f끝\f")},
    };
}

class CMDFileRealRecords : public ::testing::TestWithParam<RealRecord> {};

TEST_P(CMDFileRealRecords, ReadsAndWritesBackByteForByte) {
    const RealRecord& item = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path =
        dir.filePath(QStringLiteral("item.") + CMDFile::ExtensionOfKind(item.kind));
    const QByteArray image = CMDFile::FormatMDHeader(item.text.size()) + item.text + item.tail;
    ASSERT_TRUE(writeBytes(path, image));

    QByteArray text;
    qint64 fileLength = -1;
    QString rtfLength = QStringLiteral("stale");
    QByteArray payload;
    ASSERT_TRUE(CMDFile::ReadMDFile(path, text, fileLength, rtfLength, &payload));
    EXPECT_EQ(text, item.text);
    EXPECT_EQ(fileLength, image.size());
    EXPECT_TRUE(rtfLength.isEmpty());
    EXPECT_EQ(payload, item.tail);

    _tagMessengerData record;
    QString error;
    ASSERT_TRUE(CMDFile::ParseMDRecord(item.kind, text, rtfLength, record, &error))
        << error.toStdString();
    EXPECT_EQ(record.m_nKind, item.kind);
    EXPECT_EQ(record.m_nTextLength, item.text.size());
    EXPECT_EQ(record.m_lstPeer, item.peers);
    EXPECT_EQ(record.m_strTime, item.time);
    EXPECT_EQ(record.m_strReservedTime, item.reservedTime);
    EXPECT_EQ(record.m_strField3, item.field3);
    EXPECT_EQ(record.m_strTitle, item.title);
    EXPECT_EQ(record.m_strBody, item.body);
    EXPECT_EQ(record.m_bReadConfirm, item.readConfirm);
    EXPECT_EQ(text, item.remainder.value_or(QByteArray()));

    const QByteArray rebuilt = CMDFile::BuildMDRecord(record, item.remainder);
    EXPECT_EQ(rebuilt, item.text);
    EXPECT_EQ(CMDFile::BuildMDImage(rebuilt, payload), image);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CMDFileRealRecords, ::testing::ValuesIn(realRecords()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CMDFile, KindTableMapsExtensionsAndFolders) {
    struct Row {
        int kind;
        const char* extension;
        const char* folder;
    };
    const Row rows[] = {{1, "rmb", "ReceiveMessage"},
                        {2, "smb", "SendMessage"},
                        {3, "rfb", "ReceiveFile"},
                        {4, "sfb", "SendFile"},
                        {5, "wb", "WhisperBackup"},
                        {9, "cb", "ChatBackup"},
                        {10, "ed", "EDoc"},
                        {11, "rgb", "ReceiveGroupMessage"},
                        {12, "sgb", "SendGroupMessage"},
                        {13, "ssms", "SendSMS"}};
    for (const Row& row : rows) {
        EXPECT_EQ(CMDFile::ExtensionOfKind(row.kind), QLatin1String(row.extension));
        EXPECT_EQ(CMDFile::FolderOfKind(row.kind), QLatin1String(row.folder));
        EXPECT_EQ(CMDFile::KindOfExtension(QString::fromLatin1(row.extension).toUpper()), row.kind);
    }
    EXPECT_TRUE(CMDFile::ExtensionOfKind(6).isEmpty());
    EXPECT_EQ(CMDFile::KindOfExtension(QStringLiteral("log")), 0);
}

TEST(CMDFile, EndsWithExtensionComparesAsText) {
    const struct {
        const char* path;
        const char* extension;
        bool ends;
    } rows[] = {
        {"a.rmb", "rmb", true},          {"A.RMB", "rmb", true},
        {"xrmb", "rmb", true},           {"rm", "rmb", false},
        {"", "ed", false},               {"a.rmbx", "rmb", false},
        {"a.\u017Fmb", "smb", true},     {"a.\u017FMB", "smb", true},
        {"a.ssm\u017F", "ssms", true},   {"a.\u017Fmb", "rmb", false},
        {"문서.ed", "ed", true},         {"a.가d", "ed", false},
        {"/home/문서/a.Ed", "ed", true}, {"a.e", "ed", false},
    };
    for (const auto& row : rows) {
        const QString path = u(row.path);
        const QLatin1StringView extension(row.extension);
        EXPECT_EQ(CMDFile::EndsWithExtension(path, extension), row.ends) << row.path;
        EXPECT_EQ(CMDFile::EndsWithExtension(path, extension),
                  path.endsWith(extension, Qt::CaseInsensitive))
            << row.path;
    }
}

// A path's kind is the first kind whose extension it ends with, compared as
// text.
TEST(CMDFile, KindOfPathIsTheKindWhoseExtensionThePathEndsWith) {
    const struct {
        const char* path;
        int kind;
    } rows[] = {
        {"/a/1.rmb", CMDFile::kReceiveMessage}, {"/a/1.SMB", CMDFile::kSendMessage},
        {"/a/1.rFb", CMDFile::kReceiveFile},    {"1.sfb", CMDFile::kSendFile},
        {"1.wb", CMDFile::kWhisperBackup},      {"1.CB", CMDFile::kChatBackup},
        {"1.ed", CMDFile::kEDoc},               {"1.rgb", CMDFile::kReceiveGroupMessage},
        {"1.sgB", CMDFile::kSendGroupMessage},  {"1.ssms", CMDFile::kSendSMS},
        {"xrmb", CMDFile::kReceiveMessage},     {"wb", CMDFile::kWhisperBackup},
        {"1.xwb", CMDFile::kWhisperBackup},     {"sms", 0},
        {"", 0},                                {"b", 0},
        {"1.rmbx", 0},                          {"1.log", 0},
        {"a.\u017Fmb", CMDFile::kSendMessage},  {"a.\u017FSms", CMDFile::kSendSMS},
        {"a.\u017Fm", 0},                       {"문서.ed", CMDFile::kEDoc},
        {"가.sfb", CMDFile::kSendFile},          {"a.가d", 0},
        {"a.\u212Ab", 0},                       {"/home/문서/a.rgb", CMDFile::kReceiveGroupMessage},
    };
    const int kinds[] = {CMDFile::kReceiveMessage,      CMDFile::kSendMessage,
                         CMDFile::kReceiveFile,         CMDFile::kSendFile,
                         CMDFile::kWhisperBackup,       CMDFile::kChatBackup,
                         CMDFile::kEDoc,                CMDFile::kReceiveGroupMessage,
                         CMDFile::kSendGroupMessage,    CMDFile::kSendSMS};
    for (const auto& row : rows) {
        const QString path = u(row.path);
        EXPECT_EQ(CMDFile::KindOfPath(path), row.kind) << row.path;
        int first = 0;
        for (const int kind : kinds) {
            if (CMDFile::EndsWithExtension(path, QLatin1StringView(CMDFile::ExtensionOfKind(kind).toLatin1()))) {
                first = kind;
                break;
            }
        }
        EXPECT_EQ(CMDFile::KindOfPath(path), first) << row.path;
    }
}

TEST(CMDFile, HeaderForms) {
    struct Row {
        const char* header;
        bool noteFile;
        bool valid;
        qint64 textLength;
        const char* rtfLength;
    };
    const Row rows[] = {
        {"0000000000000123", true, true, 123, ""},
        {"0000000000000123", false, true, 123, ""},
        {"0000000123 456  ", true, true, 123, "456"},
        {"0000000123x7    ", true, true, 123, "7"},     // any separator
        {"0000000123 456  ", false, true, 123, ""},     // other kinds: one number
        {"0000000001000000", true, true, 1000000, ""},  // a million is no older form
        {"0000000012345678", true, true, 12345678, ""},
        {"0000000000 456  ", true, false, 0, ""},  // ten zeros: the whole is 0
        {"0000000000000000", true, false, 0, ""},
        {"0000000000000000", false, false, 0, ""},
        {"abcdefghijklmnop", true, false, 0, ""},
        {"00000000000001", false, false, 0, ""},  // short
    };
    for (const Row& row : rows) {
        qint64 textLength = -1;
        QString rtfLength = QStringLiteral("stale");
        EXPECT_EQ(CMDFile::ReadMDHeader(row.header, row.noteFile, textLength, rtfLength), row.valid)
            << row.header;
        if (row.valid) {
            EXPECT_EQ(textLength, row.textLength) << row.header;
        }
        EXPECT_EQ(rtfLength, QLatin1String(row.rtfLength)) << row.header;
    }
    EXPECT_EQ(CMDFile::FormatMDHeader(123), QByteArray("0000000000000123"));
    EXPECT_EQ(CMDFile::FormatMDHeader(1000000), QByteArray("0000000001000000"));
}

TEST(CMDFile, OlderHeaderSuppliesFieldThreeOnlyForNotes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No field 3: the title and body field follows the time directly.
    const QByteArray text = cp("kim\n김철수\t") + cp(kSent) + "\t" + CMDFile::kReadConfirmMark +
                            cp("제목{{{TACSS}}}본문\t\f");
    const QByteArray header = QByteArray::number(text.size()).rightJustified(10, '0') + " 456  ";
    ASSERT_EQ(header.size(), 16);
    const QByteArray image = header + text + filled(456, 'r');

    // The factory takes any path that ends so for a note, point or not.
    for (const char* name : {"old.rmb", "old.smb", "old.RMB", "oldsmb"}) {
        const QString path = dir.filePath(QLatin1String(name));
        const QString extension = path.right(3);
        ASSERT_TRUE(writeBytes(path, image));
        QByteArray read;
        qint64 fileLength = 0;
        QString rtfLength;
        QByteArray payload;
        ASSERT_TRUE(CMDFile::ReadMDFile(path, read, fileLength, rtfLength, &payload)) << name;
        EXPECT_EQ(read, text);
        EXPECT_EQ(rtfLength, QStringLiteral("456")) << name;
        EXPECT_EQ(payload.size(), 456);
        _tagMessengerData record;
        ASSERT_TRUE(
            CMDFile::ParseMDRecord(CMDFile::KindOfExtension(extension), read, rtfLength, record));
        EXPECT_EQ(record.m_strField3, QStringLiteral("456"));
        EXPECT_TRUE(record.m_bReadConfirm);
        EXPECT_EQ(record.m_strTitle, u("제목"));
        EXPECT_EQ(record.m_strBody, u("본문"));
        EXPECT_EQ(read, QByteArray("\f"));
    }

    const QString other = dir.filePath(QStringLiteral("old.rfb"));
    ASSERT_TRUE(writeBytes(other, image));
    QByteArray read;
    qint64 fileLength = 0;
    QString rtfLength;
    ASSERT_TRUE(CMDFile::ReadMDFile(other, read, fileLength, rtfLength));
    EXPECT_EQ(read, text);
    EXPECT_TRUE(rtfLength.isEmpty());
    _tagMessengerData record;
    ASSERT_TRUE(CMDFile::ParseMDRecord(CMDFile::kReceiveFile, read, rtfLength, record));
    // Field 3 is read from the text: the title and body field lands there.
    EXPECT_EQ(record.m_strField3, u("√제목{{{TACSS}}}본문"));
    EXPECT_FALSE(record.m_bReadConfirm);
    EXPECT_TRUE(record.m_strBody.isEmpty());
}

TEST(CMDFile, NoteOfAMillionBytesOrMoreKeepsItsLength) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray head = cp("kim\n김철수\t") + cp(kSent) + "\t812\t" + cp("큰 글{{{TACSS}}}");
    for (const qint64 size : {qint64(1000000), qint64(1234567)}) {
        const QByteArray text = head + filled(size - head.size() - 2, 'a') + "\t\f";
        ASSERT_EQ(text.size(), size);
        const QString path = dir.filePath(QStringLiteral("big%1.rmb").arg(size));
        ASSERT_TRUE(writeBytes(path, CMDFile::BuildMDImage(text, filled(812, 'r'))));
        QByteArray read;
        qint64 fileLength = 0;
        QString rtfLength;
        ASSERT_TRUE(CMDFile::ReadMDFile(path, read, fileLength, rtfLength)) << size;
        EXPECT_EQ(read.size(), size);
        EXPECT_TRUE(rtfLength.isEmpty());
        _tagMessengerData record;
        ASSERT_TRUE(CMDFile::ParseMDRecord(CMDFile::kReceiveMessage, read, rtfLength, record));
        EXPECT_EQ(record.m_strField3, QStringLiteral("812"));
        EXPECT_EQ(record.m_strTitle, u("큰 글"));
        EXPECT_EQ(record.m_strBody.size(), size - head.size() - 2);
    }
}

TEST(CMDFile, UnreadableFilesGiveFalse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray text = cp("kim\n김\t") + cp(kSent) + "\t0\tbody\t\f";
    struct Row {
        const char* name;
        std::optional<QByteArray> bytes;  // nullopt: no file
    };
    const Row rows[] = {
        {"missing.rmb", std::nullopt},
        {"empty.rmb", QByteArray()},
        {"headeronly.rmb", QByteArray("0000000000000000")},
        {"shortheader.rmb", QByteArray("00012")},
        {"letters.rfb", QByteArray("length is twelve") + text},
        {"truncated.rmb", CMDFile::FormatMDHeader(text.size() + 1) + text},
        {"zerolength.rfb", CMDFile::FormatMDHeader(0) + text},
    };
    for (const Row& row : rows) {
        const QString path = dir.filePath(QLatin1String(row.name));
        if (row.bytes) {
            ASSERT_TRUE(writeBytes(path, *row.bytes));
        }
        QByteArray read = "stale";
        qint64 fileLength = 0;
        QString rtfLength;
        QByteArray payload;
        EXPECT_FALSE(CMDFile::ReadMDFile(path, read, fileLength, rtfLength, &payload)) << row.name;
        EXPECT_TRUE(read.isEmpty()) << row.name;
    }
}

TEST(CMDFile, MalformedRecordsFailWithTheirException) {
    const QByteArray time = cp(kSent);
    struct Row {
        const char* name;
        int kind;
        QByteArray text;
        const char* error;
    };
    const Row rows[] = {
        {"Empty", 1, QByteArray(), "empty record text"},
        {"StartsWithLf", 1, "\nkim\t" + time + "\t0\tbody\t\f", "InvalidDataException"},
        {"SecondItemStartsWithLf", 2, "kim\nKim\v\nlee\t" + time + "\t0\tb\t\f",
         "InvalidDataException"},
        {"FirstItemWithoutLf", 5, "kim\t" + time + "\tNothing\tbody", "IndexOutOfRangeException"},
        {"NameNeverEnds", 5, "kim\nKim", "IndexOutOfRangeException"},
        {"LfNameWithoutItemEnd", 3, "kim\nKim\nmore", "IndexOutOfRangeException"},
        {"TrailingVtBeforeEnd", 2, "kim\nKim\v", "IndexOutOfRangeException"},
        {"ListEndsText", 1, "kim\nKim\t", "IndexOutOfRangeException"},
        {"TimeUnended", 1, "kim\nKim\t" + time, "IndexOutOfRangeException"},
        {"TimeEndsText", 1, "kim\nKim\t" + time + "\t", "IndexOutOfRangeException"},
        {"FieldThreeUnended", 1, "kim\nKim\t" + time + "\t812", "IndexOutOfRangeException"},
        {"FieldThreeEndsText", 1, "kim\nKim\t" + time + "\t812\t", "IndexOutOfRangeException"},
    };
    for (const Row& row : rows) {
        QByteArray text = row.text;
        _tagMessengerData record;
        record.m_strTime = QStringLiteral("stale");
        record.m_lstPeer.append({QStringLiteral("x"), QStringLiteral("y")});
        QString error;
        EXPECT_FALSE(CMDFile::ParseMDRecord(row.kind, text, QString(), record, &error)) << row.name;
        EXPECT_EQ(error, QLatin1String(row.error)) << row.name;
        EXPECT_EQ(text, row.text) << row.name;
        EXPECT_TRUE(record.m_lstPeer.isEmpty()) << row.name;
        EXPECT_TRUE(record.m_strTime.isEmpty()) << row.name;
        EXPECT_EQ(record.m_nTextLength, 0) << row.name;
    }
}

TEST(CMDFile, TitleAndBodyField) {
    struct Row {
        const char* name;
        QByteArray field;
        const char* title;
        const char* body;
        bool readConfirm;
    };
    const QByteArray mark = CMDFile::kReadConfirmMark;
    const Row rows[] = {
        {"MarkSeparatorBody", mark + "{{{TACSS}}}" + cp("본문"), "", "본문", true},
        {"TitleThenSeparatorOnly", cp("제목{{{TACSS}}}"), "", "제목", false},
        {"NoSeparator", cp("그냥 본문"), "", "그냥 본문", false},
        {"Empty", QByteArray(), "", "", false},
        {"OnlyMark", mark, "", "", true},
        {"FurtherPiecesIgnored", "a{{{TACSS}}}b{{{TACSS}}}c", "a", "b", false},
        {"EmptyTitleAndBody", "{{{TACSS}}}{{{TACSS}}}", "", "", false},
        {"Escapes", "t{{{TAB}}}1{{{TACSS}}}b{{{FORM_FEED}}}2{{{TAB}}}", "t\t1", "b\f2\t", false},
        {"MarkNotAtStart", "a" + mark, "", "a\xe2\x88\x9a", false},
    };
    for (const Row& row : rows) {
        QByteArray text = "kim\nKim\tT{{{TAB}}}\t9{{{TAB}}}\t" + row.field + "\tREST";
        _tagMessengerData record;
        ASSERT_TRUE(CMDFile::ParseMDRecord(CMDFile::kReceiveMessage, text, QString(), record))
            << row.name;
        EXPECT_EQ(record.m_strTitle, u(row.title)) << row.name;
        EXPECT_EQ(record.m_strBody, u(row.body)) << row.name;
        EXPECT_EQ(record.m_bReadConfirm, row.readConfirm) << row.name;
        // Escapes outside title and body stay as written.
        EXPECT_EQ(record.m_strTime, QStringLiteral("T{{{TAB}}}")) << row.name;
        EXPECT_EQ(record.m_strField3, QStringLiteral("9{{{TAB}}}")) << row.name;
        EXPECT_EQ(text, QByteArray("REST")) << row.name;
    }
}

// Title and body are what the decoded field gives when split at the
// separator, also where the byte before a separator or an escape starts a
// double-byte character that the separator's brace cannot end.
TEST(CMDFile, TitleAndBodyAfterALoneLeadByte) {
    const QString separator = QString::fromLatin1(CMDFile::kTitleSeparator);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        const QByteArray byte(1, static_cast<char>(lead));
        const QByteArray fields[] = {
            byte + "{{{TACSS}}}" + byte + "{{{TAB}}}x" + byte + "{{{TACSS}}}y",
            "a" + byte + "{{{TACSS}}}" + byte,
            byte + "{{{TACSS}}}",
            "{{{TACSS}}}" + byte + "{{{FORM_FEED}}}",
        };
        for (const QByteArray& field : fields) {
            // An empty last piece does not count.
            QStringList pieces = platform::Cp949Codec::decode(field).split(separator);
            if (pieces.size() > 1 && pieces.last().isEmpty())
                pieces.removeLast();
            const bool titled = pieces.size() >= 2;
            const QString title = titled ? CMDFile::UnescapeMDText(pieces[0]) : QString();
            const QString body = CMDFile::UnescapeMDText(pieces[titled ? 1 : 0]);
            QByteArray text = "kim\nKim\tT\t0\t" + field + "\tREST";
            _tagMessengerData record;
            ASSERT_TRUE(CMDFile::ParseMDRecord(CMDFile::kReceiveMessage, text, QString(), record))
                << lead;
            EXPECT_EQ(record.m_strTitle, title) << lead << " " << field.toHex().constData();
            EXPECT_EQ(record.m_strBody, body) << lead << " " << field.toHex().constData();
            EXPECT_EQ(text, QByteArray("REST")) << lead;
        }
    }
}

TEST(CMDFile, FieldFourMayEndAtFormFeedOrTextEnd) {
    QByteArray atFormFeed = "kim\nKim\tT\t0\tbody\fafter";
    QByteArray atEnd = "kim\nKim\tT\t0\tbody";
    _tagMessengerData record;
    ASSERT_TRUE(CMDFile::ParseMDRecord(5, atFormFeed, QString(), record));
    EXPECT_EQ(record.m_strBody, QStringLiteral("body"));
    EXPECT_EQ(atFormFeed, QByteArray("after"));
    ASSERT_TRUE(CMDFile::ParseMDRecord(5, atEnd, QString(), record));
    EXPECT_EQ(record.m_strBody, QStringLiteral("body"));
    EXPECT_TRUE(atEnd.isEmpty());
}

TEST(CMDFile, PeerItemsFollowTheKindsLfRule) {
    struct Row {
        int kind;
        QByteArray peers;
        Peers expected;
    };
    const Row rows[] = {
        {3, "kim\nKim\ndept\t", Peers{{u("kim"), u("Kim")}}},
        {1, "kim\nKim\ndept\vlee\nLee\t", Peers{{u("kim"), u("Kim")}, {u("lee"), u("Lee")}}},
        {9, "kim\nKim\ndept\t", Peers{{u("kim"), u("Kim\ndept")}}},
        {10, "kim\nKim\ndept\vlee\nLee\t", Peers{{u("kim"), u("Kim\ndept")}, {u("lee"), u("Lee")}}},
        {5, " kim \n  Kim Lee \t", Peers{{u("kim"), u("Kim Lee")}}},
        // Only single-byte blanks are trimmed; the ideographic space stays.
        {5, cp(" \rkim\f\n \r　김철수　 \t"), Peers{{u("kim"), u("　김철수　")}}},
        {1, cp("kim\n김철수　\n부서\t"), Peers{{u("kim"), u("김철수　")}}},
    };
    for (const Row& row : rows) {
        QByteArray text = row.peers + "T\t0\tbody";
        _tagMessengerData record;
        ASSERT_TRUE(CMDFile::ParseMDRecord(row.kind, text, QString(), record)) << row.kind;
        EXPECT_EQ(record.m_lstPeer, row.expected) << row.kind;
        EXPECT_EQ(record.m_strTime, QStringLiteral("T")) << row.kind;
    }
}

TEST(CMDFile, ReadMarkAndNames) {
    struct Row {
        const char* path;
        const char* marked;
    };
    const Row rows[] = {
        {"/a/ReceiveMessage/120456789011.rmb", "/a/ReceiveMessage/120456789011x.rmb"},
        {"/a/ReceiveMessage/120456789011x.rmb", "/a/ReceiveMessage/120456789011x.rmb"},
        {"/a.b/item11.rfb", "/a.b/item11x.rfb"},
        {"noextension", "noextension"},
        {"/a.b/item11rmb", "/a.b/item11rmb"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CMDFile::AddMDReadMark(QLatin1String(row.path)), QLatin1String(row.marked));

    EXPECT_EQ(CMDFile::MakeMDFileName(QStringLiteral("/m/SendMessage/"), 1204675622u, 7,
                                      QStringLiteral("smb")),
              QStringLiteral("/m/SendMessage/120467562207.smb"));
    EXPECT_EQ(CMDFile::MakeMDFileName(QStringLiteral("/m/EDoc/"), 4294967296ull, 42,
                                      QStringLiteral("ed"), true),
              QStringLiteral("/m/EDoc/429496729642x.ed"));
}

// Runs `read` on a thread of its own and tells whether it came back within
// a bound. A read stuck in opening the pipe at `fifo` is then set free by a
// writer that comes and goes, so the test ends either way.
bool ReturnsWithoutAWriter(const QString& fifo, const std::function<void()>& read) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread reader([&] {
        read();
        done.set_value();
    });
    const bool returned = finished.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!returned) {
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    reader.join();
    return returned;
}

// Only a regular file is an item or a read log: a named pipe under an
// item's name is not opened, since opening one waits for a writer that may
// never come.
TEST(CMDFile, ANamedPipeIsNeitherAnItemNorAReadLog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const QString item = folder + QStringLiteral("120453301.rmb");
    const QString log = CMDFile::MDReadLogPath(folder, u(kSent));
    for (const QString& path : {item, log})
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    bool read = true;
    EXPECT_TRUE(ReturnsWithoutAWriter(item, [&] {
        QByteArray text;
        qint64 fileLength = 0;
        QString rtfLength;
        read = CMDFile::ReadMDFile(item, text, fileLength, rtfLength);
    }));
    EXPECT_FALSE(read);
    Peers readers{{u("stale"), u("x")}};
    EXPECT_TRUE(ReturnsWithoutAWriter(
        log, [&] { CMDFile::ReadMDReadLogIn(folder, CMDFile::kSendMessage, u(kSent), readers); }));
    EXPECT_TRUE(readers.isEmpty());
}

// Binds a listening socket at path; -1 when that fails.
int listeningSocketAt(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || static_cast<size_t>(name.size()) >= sizeof(address.sun_path)) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A folder, a socket or a device under an item's or a read log's name is
// neither, and reading it comes back at once.
TEST(CMDFile, OnlyRegularFilesAreItemsOrReadLogs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const QString log = CMDFile::MDReadLogPath(folder, u(kSent));
    enum class Make { Folder, Socket, LinkToZeros, LinkToNothing };
    const Make makes[] = {Make::Folder, Make::Socket, Make::LinkToZeros, Make::LinkToNothing};
    for (const Make make : makes) {
        const QString item = folder + QStringLiteral("12045330%1.rmb").arg(static_cast<int>(make));
        int socket = -1;
        for (const QString& path : {item, log}) {
            const QByteArray name = QFile::encodeName(path);
            switch (make) {
                case Make::Folder:
                    ASSERT_TRUE(QDir().mkdir(path));
                    break;
                case Make::Socket:
                    if (path == item) {
                        socket = listeningSocketAt(path);
                        ASSERT_GE(socket, 0);
                    } else {
                        const int other = listeningSocketAt(path);
                        ASSERT_GE(other, 0);
                        ::close(other);
                    }
                    break;
                case Make::LinkToZeros:
                    ASSERT_EQ(::symlink("/dev/zero", name.constData()), 0);
                    break;
                case Make::LinkToNothing:
                    ASSERT_EQ(::symlink("/dev/null", name.constData()), 0);
                    break;
            }
        }
        QByteArray text = "stale";
        qint64 fileLength = -1;
        QString rtfLength = QStringLiteral("stale");
        QByteArray payload = "stale";
        EXPECT_FALSE(CMDFile::ReadMDFile(item, text, fileLength, rtfLength, &payload))
            << static_cast<int>(make);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_TRUE(rtfLength.isEmpty());
        Peers readers{{u("stale"), u("x")}};
        CMDFile::ReadMDReadLogIn(folder, CMDFile::kSendMessage, u(kSent), readers);
        EXPECT_TRUE(readers.isEmpty()) << static_cast<int>(make);
        if (socket >= 0)
            ::close(socket);
        for (const QString& path : {item, log}) {
            if (!QFile::remove(path)) {
                ASSERT_TRUE(QDir().rmdir(path));
            }
        }
    }
}

// Items and read logs of every length around the most read at first come
// back whole.
TEST(CMDFile, ItemsAndReadLogsAroundTheFirstReadComeBackWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const QByteArray head = cp("kim\n김철수\t") + cp(kSent) + "\t0\t" + cp("제목{{{TACSS}}}");
    constexpr qint64 kFirstRead = 64 * 1024;
    for (const qint64 imageLength : {kFirstRead - 1, kFirstRead, kFirstRead + 1, 3 * kFirstRead}) {
        for (const qint64 tailLength : {qint64(0), qint64(1), qint64(700)}) {
            const qint64 textLength = imageLength - CMDFile::kHeaderLength - tailLength;
            const QByteArray text = head + filled(textLength - head.size() - 2, 'b') + "\t\f";
            const QByteArray tail = filled(tailLength, 't');
            const QString path = dir.filePath(QStringLiteral("%1-%2.rfb").arg(imageLength).arg(tailLength));
            const QByteArray image = CMDFile::BuildMDImage(text, tail);
            ASSERT_EQ(image.size(), imageLength);
            ASSERT_TRUE(writeBytes(path, image));
            QByteArray read;
            qint64 fileLength = 0;
            QString rtfLength;
            QByteArray payload;
            for (const auto reader : {&CMDFile::ReadMDFile, &CMDFile::ReadMDFileInPlace}) {
                ASSERT_TRUE(reader(path, read, fileLength, rtfLength, &payload))
                    << imageLength << " " << tailLength;
                EXPECT_EQ(fileLength, imageLength);
                EXPECT_EQ(read, text);
                EXPECT_EQ(payload, tail);
            }
        }
    }

    QByteArray logBytes;
    Peers expected;
    for (int i = 0; logBytes.size() <= 2 * kFirstRead; ++i) {
        const QString id = QStringLiteral("reader%1").arg(i);
        logBytes += id.toLatin1() + ":20080305090702\n";
        expected.append({id, QStringLiteral("2008-03-05 09:07:02")});
    }
    ASSERT_TRUE(writeBytes(CMDFile::MDReadLogPath(folder, u(kSent)), logBytes));
    Peers readers;
    CMDFile::ReadMDReadLogIn(folder, CMDFile::kSendMessage, u(kSent), readers);
    EXPECT_EQ(readers, expected);
}

// A record read in place and parsed leaves a remainder of its own: reading
// the next item, which fills the same read buffer, does not change it.
TEST(CMDFile, TheRemainderOfARecordReadInPlaceOutlivesTheNextRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray first = cp("kim\n김철수\t") + cp(kSent) + "\t0\t" + cp("제목{{{TACSS}}}본문") +
                             "\ta.txt\n10\f";
    const QByteArray second = QByteArray("lee\nLee\t") + cp(kSent) + "\t0\tbody\t" +
                              QByteArray(first.size(), 'z');
    const QString firstPath = dir.filePath(QStringLiteral("1.rfb"));
    const QString secondPath = dir.filePath(QStringLiteral("2.rfb"));
    ASSERT_TRUE(writeBytes(firstPath, CMDFile::BuildMDImage(first, "tail")));
    ASSERT_TRUE(writeBytes(secondPath, CMDFile::BuildMDImage(second, "tail")));
    QByteArray text;
    qint64 fileLength = 0;
    QString rtfLength;
    ASSERT_TRUE(CMDFile::ReadMDFileInPlace(firstPath, text, fileLength, rtfLength));
    _tagMessengerData record;
    ASSERT_TRUE(CMDFile::ParseMDRecord(CMDFile::kReceiveFile, text, rtfLength, record));
    QByteArray other;
    ASSERT_TRUE(CMDFile::ReadMDFileInPlace(secondPath, other, fileLength, rtfLength));
    EXPECT_EQ(text, QByteArray("a.txt\n10\f"));
    EXPECT_EQ(record.m_strTitle, u("제목"));
    EXPECT_EQ(record.m_strBody, u("본문"));
}

// Folders of any name hold items: letters beyond ASCII, and paths longer
// than most.
TEST(CMDFile, ItemsAreReadUnderFoldersOfAnyName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray text = cp("kim\n김\t") + cp(kSent) + "\t0\tbody\t\f";
    const QString longName(200, QLatin1Char('d'));
    const QString folders[] = {u("문서"), u("a/é"), longName + u("/") + longName + u("/") + longName,
                               longName + u("/") + longName + u("/가")};
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
        const QString path = dir.path() + u("/") + folder + u("/1.rmb");
        ASSERT_TRUE(writeBytes(path, CMDFile::BuildMDImage(text, "tail")));
        QByteArray read;
        qint64 fileLength = 0;
        QString rtfLength;
        QByteArray payload;
        ASSERT_TRUE(CMDFile::ReadMDFile(path, read, fileLength, rtfLength, &payload))
            << path.size();
        EXPECT_EQ(read, text);
        EXPECT_EQ(payload, QByteArray("tail"));
    }
}

TEST(CMDFile, WritingNeverReplacesAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("item.wb"));
    QString error;
    ASSERT_TRUE(CMDFile::WriteMDFileNew(path, "first", error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), QByteArray("first"));
    EXPECT_FALSE(CMDFile::WriteMDFileNew(path, "second", error));
    EXPECT_TRUE(error.contains(path));
    EXPECT_EQ(readBytes(path), QByteArray("first"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_FALSE(CMDFile::WriteMDFileNew(dir.filePath(QStringLiteral("no/such/x.wb")), "x", error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(CMDFile, NewItemsTakeTheNextFreeSequence) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("100005.smb"), "old"));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("100006x.smb"), "old marked"));
    int sequence = 4;
    const auto next = [&sequence] { return ++sequence % 100; };

    QString path;
    QString error;
    ASSERT_TRUE(CMDFile::WriteNewMDItem(folder, CMDFile::kSendMessage, 1000, next, "new", false,
                                        path, error))
        << error.toStdString();
    EXPECT_EQ(path, folder + QStringLiteral("100007.smb"));
    EXPECT_EQ(readBytes(path), QByteArray("new"));
    EXPECT_EQ(readBytes(folder + QStringLiteral("100005.smb")), QByteArray("old"));

    ASSERT_TRUE(
        CMDFile::WriteNewMDItem(folder, CMDFile::kEDoc, 1000, next, "alert", true, path, error));
    EXPECT_EQ(path, folder + QStringLiteral("100008x.ed"));

    const auto stuck = [] { return 5; };
    EXPECT_FALSE(CMDFile::WriteNewMDItem(folder, CMDFile::kSendMessage, 1000, stuck, "lost?", false,
                                         path, error));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(folder + QStringLiteral("100005.smb")), QByteArray("old"));
    EXPECT_FALSE(CMDFile::WriteNewMDItem(folder, 7, 1000, next, "x", false, path, error));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(CMDFile, FileExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u("받은 쪽지.rmb"));
    EXPECT_FALSE(CMDFile::FileExists(path));
    ASSERT_TRUE(writeBytes(path, "x"));
    EXPECT_TRUE(CMDFile::FileExists(path));
    EXPECT_TRUE(CMDFile::FileExists(dir.path()));
    EXPECT_FALSE(CMDFile::FileExists(QString()));
}

TEST(CMDFile, ReadLogOfSentItems) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    EXPECT_EQ(CMDFile::MDItemKey(u("2008/03-05 09:07:02")), QStringLiteral("20080305090702"));
    EXPECT_EQ(CMDFile::MDReadLogPath(folder, u(kSent)), folder + u("2008년03월05일090702.log"));
    ASSERT_TRUE(writeBytes(folder + u("2008년03월05일090702.log"),
                           cp("lee:20080305101500\r\npark:2008030510150\r\n이영희:20080306083000\n"
                              "nocolon20080306083000\r\n")));
    const Peers expected{{u("lee"), u("2008-03-05 10:15:00")},
                         {u("이영희"), u("2008-03-06 08:30:00")}};
    for (const int kind : {CMDFile::kSendMessage, CMDFile::kSendFile}) {
        Peers readers{{u("stale"), u("x")}};
        CMDFile::ReadMDReadLogIn(folder, kind, u(kSent), readers);
        EXPECT_EQ(readers, expected) << kind;
    }

    Peers untouched{{u("stale"), u("x")}};
    CMDFile::ReadMDReadLogIn(folder, CMDFile::kReceiveMessage, u(kSent), untouched);
    EXPECT_EQ(untouched.size(), 1);

    Peers none{{u("stale"), u("x")}};
    CMDFile::ReadMDReadLogIn(folder, CMDFile::kSendMessage, u("2009년 01월 01일 00:00:00"), none);
    EXPECT_TRUE(none.isEmpty());
}

}  // namespace

TEST(CMDFile, EscapesTabAndFormFeedWhereverTheyStand) {
    const struct {
        const char* plain;
        const char* escaped;
    } rows[] = {
        {"", ""},
        {"no escapes 한글", "no escapes 한글"},
        {"\t", "{{{TAB}}}"},
        {"\f\f", "{{{FORM_FEED}}}{{{FORM_FEED}}}"},
        {"\ta\fb\t", "{{{TAB}}}a{{{FORM_FEED}}}b{{{TAB}}}"},
        {"주간\t보고\f끝", "주간{{{TAB}}}보고{{{FORM_FEED}}}끝"},
        {"{{{TAB}}}", "{{{TAB}}}"},
    };
    for (const auto& row : rows) {
        const QString plain = QString::fromUtf8(row.plain);
        EXPECT_EQ(CMDFile::EscapeMDText(plain), QString::fromUtf8(row.escaped)) << row.escaped;
        if (!plain.contains(u'{'))
            EXPECT_EQ(CMDFile::UnescapeMDText(CMDFile::EscapeMDText(plain)), plain) << row.escaped;
    }
}
