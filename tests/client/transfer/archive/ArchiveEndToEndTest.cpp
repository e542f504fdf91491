// The archive as the client uses it, with the real pieces: items of every
// kind written by the store's writers into a user's archive, listed, opened
// through the factory, printed to PDF, saved as text and document, and
// expired with a clock of the test's own. Only the prompt and the clock are
// stand-ins.

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CMDFileDateExpireChecker.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CSendFileMD.h"
#include "client/transfer/archive/CSendGroupMessageMD.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "client/transfer/archive/ListMDFiles.h"
#include "client/transfer/archive/PrinterChooser.h"
#include "client/transfer/archive/PrinterPageSink.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "client/transfer/archive/_tagReceiveGroupMessageMD.h"
#include "client/transfer/archive/_tagSendGroupMessageMD.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/SettingsKeys.h"
#include "core/TextCipher.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/transfer/archive/ModalWatchdog.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"
#include "tests/client/transfer/archive/PdfPrinting.h"
#include "tests/platform/TestThreads.h"

namespace {

using note_test::readBytes;
using note_test::writeBytes;
using pdf_test::PdfChooser;
using pdf_test::pdfText;

using Peers = QList<QPair<QString, QString>>;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray cp(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

const QString kUser = QStringLiteral("kim");
const QString kReserved = u("2026년 12월 09일 08:30:00");
const QString kSaved = u("파일 저장이 완료되었습니다.");
const QString kNotSupported = u("파일 저장이 실패하였습니다. 지원하지 않는 기능입니다.");
const QString kPrinterTitle = u("메신저 보관함");
// The plain text of the rich-text block that notes and chats carry.
const QString kRichText = QStringLiteral("Weekly report");

QByteArray richTextBlock() {
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") + kRichText.toLatin1() +
           "\\par}";
}

// One item as its writer made it: the record text as the reader measures it
// and the whole file.
struct WrittenItem {
    QByteArray recordText;
    QByteArray image;
};

_tagMessengerData commonRecord(int kind, const Peers& peers, const QString& time,
                               const QString& field3, const QString& title, const QString& body) {
    _tagMessengerData record;
    record.m_nKind = kind;
    record.m_lstPeer = peers;
    record.m_strTime = time;
    record.m_strField3 = field3;
    record.m_strTitle = title;
    record.m_strBody = body;
    return record;
}

WrittenItem imageOf(const QByteArray& text, const QByteArray& tail) {
    return {text, CMDFile::BuildMDImage(text, tail)};
}

const QString kReceivedNoteBody = u("다음 주 회의는 3층 회의실입니다.\r\n자료를 미리 읽어 주세요.");
const QString kSentNoteBody = u("출장 결과를 보고합니다.\r\n첨부 파일을 확인해 주세요.");
const QString kReceivedFileBody = u("계획서 보냅니다");
const QString kSentFileBody = u("자료 보냅니다");
const QString kWhisperBody = u("[09:00] 김철수 : 안녕하세요\r\n[09:01] 이영희 : 네, 반갑습니다");
const QString kChatBody = u("[10:00] 박민수 : 회의를 시작합니다\r\n[10:02] 최민호 : 좋습니다");
const QString kAlertBody = u("출장 신청서를 결재해 주세요");
const QString kReceivedGroupBody = u("연말 휴무를 안내합니다.\r\n사내 공지를 참고하세요.");
const QString kSentGroupBody = u("주간 보고를 제출해 주세요.\r\n마감은 금요일입니다.");
const QString kSmsBody = u("회의는 10시입니다");

WrittenItem receivedNote(const QString& time) {
    const QByteArray rtf = richTextBlock();
    _tagMessengerData record =
        commonRecord(CMDFile::kReceiveMessage, {{u("lee"), u("이영희")}}, time,
                     QString::number(rtf.size()), u("주간 회의"), kReceivedNoteBody);
    record.m_bReadConfirm = true;
    return imageOf(CMDFile::BuildMDRecord(record, cp(u("회의록.hwp\n4\f"))), rtf + "DATA");
}

WrittenItem sentNote(const QString& time) {
    const QByteArray rtf = richTextBlock();
    _tagMessengerData record =
        commonRecord(CMDFile::kSendMessage, {{u("park"), u("박민수")}, {u("choi"), u("최민호")}},
                     time, QString::number(rtf.size()), u("출장 보고"), kSentNoteBody);
    record.m_strReservedTime = kReserved;
    return imageOf(
        CMDFile::BuildMDRecord(record, cp(u("보고서.txt\n120\t/home/kim/보고서.txt\n120\f"))), rtf);
}

WrittenItem receivedFile(const QString& time) {
    const QList<MDFieldEntry> files{{false, 5, 5, u("계획.txt")}};
    const _tagMessengerData record =
        commonRecord(CMDFile::kReceiveFile, {{u("choi"), u("최민호")}}, time, QStringLiteral("0"),
                     QString(), kReceivedFileBody);
    return imageOf(CMDFile::BuildMDRecord(record, CFileMD::BuildAttachmentList(files)), "hello");
}

WrittenItem sentFile(const QString& time) {
    const QList<MDFieldEntry> sources{{false, 5, 5, u("/home/kim/계획.txt")}};
    const _tagMessengerData record =
        commonRecord(CMDFile::kSendFile, {{u("lee"), u("이영희")}}, time, QStringLiteral("0"),
                     QString(), kSentFileBody);
    return imageOf(CMDFile::BuildMDRecord(record, CSendFileMD::BuildNamesList(sources)),
                   CSendFileMD::BuildSourceList(sources));
}

// Saved chats end their record with the chat text and keep no remainder.
WrittenItem savedChat(int kind, const Peers& peers, const QString& body, const QString& time) {
    const _tagMessengerData record =
        commonRecord(kind, peers, time, QStringLiteral("Nothing"), QString(), body);
    return imageOf(CMDFile::BuildMDRecord(record, std::nullopt), richTextBlock());
}

WrittenItem alert(const QString& time) {
    const _tagMessengerData record =
        commonRecord(CMDFile::kEDoc, {{u("approval"), u("결재 시스템")}}, time, QStringLiteral("0"),
                     QString(), u("결재 알림"));
    const QByteArray texts = cp(u("결재 요청\n기안 문서\nkim\n김철수\n1765000000\n")) +
                             cp(kAlertBody) + "\fhttp://ep/doc/7\f" + cp(u("전자결재")) + "\f";
    return imageOf(CMDFile::BuildMDRecord(record, texts), QByteArray());
}

WrittenItem receivedGroupMessage(const QString& time) {
    _tagReceiveGroupMessageMD record;
    record.m_lstPeer = {{u("lee"), u("이영희")}};
    record.m_strTime = time;
    record.m_strMessageKey = QStringLiteral("GM-0001");
    record.m_strSubject = u("전사 공지");
    record.m_strBody = kReceivedGroupBody;
    record.m_bUrgent = true;
    const QList<MDGroupFileEntry> files{{u("공지.pdf"), false, 5, 5, QStringLiteral("K1")}};
    return imageOf(CReceiveGroupMessageMD::BuildRecord(record),
                   CReceiveGroupMessageMD::BuildFileList(files));
}

WrittenItem sentGroupMessage(const QString& time) {
    _tagSendGroupMessageMD record;
    record.m_lstReceiver = {{u("D100"), u("개발팀"), false, true},
                            {u("lee"), u("이영희"), true, false}};
    record.m_strTime = time;
    record.m_strMessageKey = QStringLiteral("GM-0002");
    record.m_strSubject = u("주간 보고");
    record.m_strBody = kSentGroupBody;
    const QList<MDFieldEntry> files{{false, 10, 10, u("보고서.doc")}};
    const QByteArray list = CSendGroupMessageMD::BuildFileList(files);
    return imageOf(CSendGroupMessageMD::BuildRecord(record, list), list);
}

// The record is enciphered as a whole; the reader measures the plain text.
WrittenItem sentSms(const QString& time) {
    _tagMessengerData record = commonRecord(CMDFile::kSendSMS, {{u("01012345678"), u("김철수")}},
                                            time, QStringLiteral("0"), QString(), kSmsBody);
    record.m_strReservedTime = kReserved;
    const QByteArray plain =
        CMDFile::BuildMDRecord(record, cp(kUser + u("\n회신번호 0212345678\f")));
    QString cipherText;
    EXPECT_TRUE(SeedEncryptString(platform::Cp949Codec::decode(plain), cipherText));
    return {plain, CMDFile::BuildMDImage(cipherText.toLatin1(), QByteArray())};
}

// A kind of item: how it is written, what opening it must show, how it
// prints (no heading: the kind refuses to print) and whether it saves.
struct KindCase {
    const char* name = "";
    int kind = 0;
    std::function<WrittenItem(const QString& time)> write{};
    QString title{};
    QString body{};
    QString reservedTime{};
    Peers peers{};
    QStringList peerNames{};
    bool attachments = false;
    bool richText = false;
    QString heading{};
    QString peerLine{};
    QString timeLabel{};
    bool savable = false;
};

std::vector<KindCase> kindCases() {
    const Peers whisperPeers{{u("kim"), u("김철수")}, {u("lee"), u("이영희")}};
    const Peers chatPeers{{u("park"), u("박민수")}, {u("choi"), u("최민호")}};
    return {
        {.name = "ReceivedNote",
         .kind = CMDFile::kReceiveMessage,
         .write = receivedNote,
         .title = u("주간 회의"),
         .body = kReceivedNoteBody,
         .peers = {{u("lee"), u("이영희")}},
         .peerNames = {u("이영희")},
         .attachments = true,
         .richText = true,
         .heading = u("메신저 / 받은 쪽지"),
         .peerLine = u("보낸 사람 : 이영희"),
         .timeLabel = u("보낸 시간"),
         .savable = true},
        {.name = "SentNote",
         .kind = CMDFile::kSendMessage,
         .write = sentNote,
         .title = u("출장 보고"),
         .body = kSentNoteBody,
         .reservedTime = kReserved,
         .peers = {{u("park"), u("박민수")}, {u("choi"), u("최민호")}},
         .peerNames = {u("박민수"), u("최민호")},
         .attachments = true,
         .richText = true,
         .heading = u("메신저 / 보낸 쪽지"),
         .peerLine = u("보낸 사람 : 박민수, 최민호"),
         .timeLabel = u("보낸 시간"),
         .savable = true},
        {.name = "ReceivedFile",
         .kind = CMDFile::kReceiveFile,
         .write = receivedFile,
         .body = kReceivedFileBody,
         .peers = {{u("choi"), u("최민호")}},
         .peerNames = {u("최민호")},
         .attachments = true},
        {.name = "SentFile",
         .kind = CMDFile::kSendFile,
         .write = sentFile,
         .body = kSentFileBody,
         .peers = {{u("lee"), u("이영희")}},
         .peerNames = {u("이영희")},
         .attachments = true},
        {.name = "WhisperBackup",
         .kind = CMDFile::kWhisperBackup,
         .write =
             [whisperPeers](const QString& time) {
                 return savedChat(CMDFile::kWhisperBackup, whisperPeers, kWhisperBody, time);
             },
         .body = kWhisperBody,
         .peers = whisperPeers,
         .peerNames = {u("김철수"), u("이영희")},
         .richText = true,
         .heading = u("메신저 / 대화"),
         .peerLine = u("참 여 자 : 김철수, 이영희"),
         .timeLabel = u("대화시간"),
         .savable = true},
        {.name = "ChatBackup",
         .kind = CMDFile::kChatBackup,
         .write =
             [chatPeers](const QString& time) {
                 return savedChat(CMDFile::kChatBackup, chatPeers, kChatBody, time);
             },
         .body = kChatBody,
         .peers = chatPeers,
         .peerNames = {u("박민수"), u("최민호")},
         .richText = true,
         .heading = u("메신저 / 대화"),
         .peerLine = u("참 여 자 : 박민수, 최민호"),
         .timeLabel = u("대화시간"),
         .savable = true},
        {.name = "Alert",
         .kind = CMDFile::kEDoc,
         .write = alert,
         .body = kAlertBody,
         .peers = {{u("approval"), u("결재 시스템")}},
         .peerNames = {u("결재 시스템")}},
        {.name = "ReceivedGroupMessage",
         .kind = CMDFile::kReceiveGroupMessage,
         .write = receivedGroupMessage,
         .title = u("전사 공지"),
         .body = kReceivedGroupBody,
         .peers = {{u("lee"), u("이영희")}},
         .peerNames = {u("이영희")},
         .attachments = true,
         .heading = u("메신저 / 받은 동보 메시지"),
         .peerLine = u("보낸 사람 : 이영희"),
         .timeLabel = u("보낸 시간"),
         .savable = true},
        // A sent group message answers no peers; it prints its receivers.
        {.name = "SentGroupMessage",
         .kind = CMDFile::kSendGroupMessage,
         .write = sentGroupMessage,
         .title = u("주간 보고"),
         .body = kSentGroupBody,
         .attachments = true,
         .heading = u("메신저 / 보낸 동보 메시지"),
         .peerLine = u("수신처 : 개발팀(모든 하위 부서), 이영희"),
         .timeLabel = u("보낸 시간"),
         .savable = true},
        // An SMS item gives no peer names.
        {.name = "SentSms",
         .kind = CMDFile::kSendSMS,
         .write = sentSms,
         .body = kSmsBody,
         .reservedTime = kReserved,
         .peers = {{u("01012345678"), u("김철수")}}},
    };
}

// Each kind gets three items, written in this order. Their names (from the
// seconds) sort neither way in creation order, so only the creation time
// lists them newest first.
constexpr int kItemsPerKind = 3;
constexpr quint64 kNameSeconds[kItemsPerKind] = {1750000000, 1800000000, 1700000000};
const QDate kItemDays[kItemsPerKind] = {QDate(2026, 12, 1), QDate(2026, 12, 2), QDate(2026, 12, 3)};
// The modification times follow the creation order too, for file systems
// that keep no birth time.
constexpr qint64 kModifiedSeconds[kItemsPerKind] = {1764000000, 1764003600, 1764007200};

QString timeTextOf(const QDate& day) {
    return QString::asprintf("%04d", day.year()) + u("년 ") +
           QString::asprintf("%02d", day.month()) + u("월 ") +
           QString::asprintf("%02d", day.day()) + u("일 09:30:00");
}

void setModified(const QString& path, qint64 seconds) {
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                      {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
        << path.toStdString();
}

// One written item and its kind.
struct ArchiveItem {
    const KindCase* kind = nullptr;
    QString time;
    WrittenItem written;
};

// The archive of the user "kim" in a temporary folder, with every kind's
// three items written; the servers allow SMS.
class ArchiveEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        config_ = dir_.filePath(QStringLiteral("Messenger.Config"));
        CEnviromentInfo_::SetConfigFilePath(config_);
        const QString base = dir_.filePath(QStringLiteral("archive"));
        ASSERT_TRUE(QDir().mkpath(base));
        writeSetting(settings::kDefaultMdPath, base);
        CMyInfo_::SetUserId(kUser);
        CDBEmulator& directory = CDBEmulator::Instance();
        previousSms_ = directory.GetConfigurationInfo(QStringLiteral("USE_SMS"));
        directory.AddConfigurationInfo(QStringLiteral("USE_SMS:Y"));
        platform::setPrompt(&prompt_);
        platform::setClock(&clock_);
        CMDFileDateExpireChecker::Instance().SetItemTimeReader(nullptr);
        ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("out"))));
        writeArchive();
    }
    void TearDown() override {
        CLogFile::Instance().Close();
        platform::setClock(nullptr);
        platform::setPrompt(nullptr);
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_SMS:") + previousSms_);
        CMyInfo_::ClearAtLogout();
        CEnviromentInfo_::SetConfigFilePath(QString());
    }

    void writeSetting(const char* key, const QString& value) {
        ASSERT_TRUE(CIniWriter(config_).WriteString(
            QString::fromLatin1(settings::kMessengerAppInfo), QString::fromLatin1(key), value));
    }
    static QString folderOf(int kind) {
        return CQuarrowMessengerApp::Instance().GetMDFolder(CMDFile::FolderOfKind(kind), kUser);
    }
    // Writes an item of the kind through the store, dated time; its path.
    QString writeItem(const KindCase& kind, const QString& time, quint64 nameSeconds) {
        ArchiveItem item{&kind, time, kind.write(time)};
        QString path;
        QString error;
        EXPECT_TRUE(CMDFile::WriteNewMDItem(
            folderOf(kind.kind), kind.kind, nameSeconds,
            [] { return CQuarrowMessengerApp::Instance().NextSequence(); }, item.written.image,
            false, path, error))
            << kind.name << ": " << error.toStdString();
        items_.insert(path, item);
        return path;
    }
    void writeArchive() {
        for (int order = 0; order < kItemsPerKind; ++order) {
            if (order > 0) {
                // Birth times are coarser than a nanosecond on many file
                // systems.
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            for (const KindCase& kind : kinds_) {
                const QString path =
                    writeItem(kind, timeTextOf(kItemDays[order]), kNameSeconds[order]);
                setModified(path, kModifiedSeconds[order]);
                written_[kind.kind].append(path);
            }
        }
    }
    // The listed items of the kind, newest first.
    static QStringList listed(int kind) {
        QStringList files;
        ListMDFiles(kind, files);
        return files;
    }
    QStringList newestFirst(int kind) const {
        QStringList paths = written_.value(kind);
        std::reverse(paths.begin(), paths.end());
        return paths;
    }
    void setNow(qint64 secondsSinceEpoch) {
        clock_.advance(secondsSinceEpoch * 1000 - clock_.now().toMSecsSinceEpoch());
    }

    QTemporaryDir dir_;
    QString config_;
    QString previousSms_;
    platform::ScriptedPrompt prompt_;
    platform::ManualClock clock_;
    const std::vector<KindCase> kinds_ = kindCases();
    QHash<QString, ArchiveItem> items_;
    // The paths of each kind in the order written.
    QHash<int, QStringList> written_;
};

TEST_F(ArchiveEndToEnd, ListsEachKindNewestFirst) {
    for (const KindCase& kind : kinds_) {
        SCOPED_TRACE(kind.name);
        const QStringList paths = written_.value(kind.kind);
        ASSERT_EQ(paths.size(), kItemsPerKind);
        for (int order = 1; order < kItemsPerKind; ++order) {
            ASSERT_LT(MDFileCreationTime(paths[order - 1]), MDFileCreationTime(paths[order]))
                << "the file system gave two items created apart the same time";
        }
        for (const QString& path : paths)
            EXPECT_EQ(readBytes(path), items_.value(path).written.image) << path.toStdString();
        EXPECT_EQ(listed(kind.kind), newestFirst(kind.kind));
    }
}

TEST_F(ArchiveEndToEnd, OpensEveryItemAsItsKindWithWhatWasWritten) {
    for (const KindCase& kind : kinds_) {
        const QStringList paths = listed(kind.kind);
        ASSERT_EQ(paths.size(), kItemsPerKind) << kind.name;
        for (const QString& path : paths) {
            SCOPED_TRACE(std::string(kind.name) + " " + QFileInfo(path).fileName().toStdString());
            const ArchiveItem written = items_.value(path);
            ASSERT_EQ(written.kind, &kind);
            QTextEdit control;
            const std::unique_ptr<IMD> item(CreateMDFromFile(path, &control));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetKind(), kind.kind);
            ASSERT_TRUE(item->IsLoaded());
            EXPECT_EQ(item->GetFilePath(), path);
            EXPECT_EQ(item->GetTimeText(), written.time);
            EXPECT_EQ(item->GetReservedTimeText(), kind.reservedTime);
            EXPECT_EQ(item->GetTitle(), kind.title);
            EXPECT_EQ(item->GetBody(), kind.body);
            Peers peers;
            item->GetPeers(peers);
            EXPECT_EQ(peers, kind.peers);
            QStringList names;
            item->GetPeerNames(names);
            EXPECT_EQ(names, kind.peerNames) << names.join(u'|').toStdString();
            EXPECT_EQ(item->HasAttachments(), kind.attachments);
            EXPECT_EQ(item->GetTextLength(), written.written.recordText.size());
            EXPECT_EQ(item->GetFileLength(), written.written.image.size());
            EXPECT_EQ(item->IsSavable(), kind.savable);
            EXPECT_EQ(control.toPlainText(), kind.richText ? kRichText : QString());
        }
    }
}

TEST_F(ArchiveEndToEnd, PrintsTheTextKindsOnPaperAndRefusesTheOthers) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)";
    for (const KindCase& kind : kinds_) {
        SCOPED_TRACE(kind.name);
        const QString path = listed(kind.kind).value(0);
        const ArchiveItem written = items_.value(path);
        ASSERT_EQ(written.kind, &kind);
        const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->IsLoaded());
        const QString pdf = dir_.filePath(QStringLiteral("out/%1.pdf").arg(kind.name));
        bool printed = false;
        {
            const PdfChooser chooser(pdf);
            CTextStreamPrinter printer(kPrinterTitle);
            printed = item->Print(&printer);
        }
        if (kind.heading.isEmpty()) {
            EXPECT_FALSE(printed);
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        ASSERT_TRUE(printed);
        ASSERT_TRUE(QFile::exists(pdf));
        const QString text = pdfText(pdf);
        const QStringList bodyLines = kind.body.split(QStringLiteral("\r\n"));
        const QStringList expected = QStringList{kPrinterTitle,
                                                 u("1 페이지"),
                                                 kind.heading,
                                                 kind.peerLine,
                                                 kind.timeLabel + u(" : ") + written.time,
                                                 u("내용 : ") + bodyLines.first()} +
                                     bodyLines.mid(1);
        for (const QString& line : expected)
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\nin:\n"
                                             << text.toStdString();
    }
}

TEST_F(ArchiveEndToEnd, SavesTheTextKindsAsTextAndDocumentOverLongerFiles) {
    for (const KindCase& kind : kinds_) {
        SCOPED_TRACE(kind.name);
        const QString path = listed(kind.kind).value(0);
        const ArchiveItem written = items_.value(path);
        ASSERT_EQ(written.kind, &kind);
        const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->IsLoaded());

        const QString text = dir_.filePath(QStringLiteral("out/%1.txt").arg(kind.name));
        const QString document = dir_.filePath(QStringLiteral("out/%1.doc").arg(kind.name));
        const QByteArray longText(4096, 'o');
        const QByteArray longDocument(100000, 'z');
        ASSERT_TRUE(writeBytes(text, longText));
        ASSERT_TRUE(writeBytes(document, longDocument));

        QString textResult;
        QString documentResult;
        const bool textSaved = item->SaveAs(text, textResult);
        bool documentSaved = false;
        {
            archivetest::ModalWatchdog watchdog;
            documentSaved = item->SaveAs(document, documentResult);
        }
        if (!kind.savable) {
            EXPECT_FALSE(textSaved);
            EXPECT_FALSE(documentSaved);
            EXPECT_EQ(textResult, kNotSupported);
            EXPECT_EQ(documentResult, kNotSupported);
            EXPECT_EQ(readBytes(text), longText);
            EXPECT_EQ(readBytes(document), longDocument);
            continue;
        }
        EXPECT_TRUE(textSaved) << textResult.toStdString();
        EXPECT_TRUE(documentSaved) << documentResult.toStdString();
        EXPECT_EQ(textResult, kSaved);
        EXPECT_EQ(documentResult, kSaved);
        EXPECT_EQ(readBytes(text), cp(kind.body));
        EXPECT_EQ(
            readBytes(document),
            written.written.image.mid(CMDFile::kHeaderLength + written.written.recordText.size()));
    }
    EXPECT_TRUE(prompt_.requests().isEmpty());
}

TEST_F(ArchiveEndToEnd, ExpiresItemsPastTheRetentionByTheClock) {
    // Kept whatever the clock says: no such day. Written last, so listed
    // first.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const QString impossible =
        writeItem(kinds_.front(), u("2026년 12월 00일 09:30:00"), 1600000000);
    setModified(impossible, kModifiedSeconds[kItemsPerKind - 1] + 3600);
    // 72 hours.
    writeSetting("DELETE_MD_METHOD", QStringLiteral("2"));
    const qint64 oldestDay = QDateTime(kItemDays[0], QTime(0, 0)).toSecsSinceEpoch();
    const qint64 limit = oldestDay + 73 * 3600;
    CMDFileDateExpireChecker& checker = CMDFileDateExpireChecker::Instance();

    setNow(limit - 1);
    checker.SetCheckRequested(true);
    checker.Run();
    EXPECT_FALSE(checker.IsCheckRequested());
    for (const QString& path : items_.keys())
        EXPECT_TRUE(QFile::exists(path)) << "removed before the limit: " << path.toStdString();

    setNow(limit);
    checker.Run();
    EXPECT_TRUE(QFile::exists(impossible));
    for (const KindCase& kind : kinds_) {
        SCOPED_TRACE(kind.name);
        // Sent SMS are never expired.
        const bool expires = kind.kind != CMDFile::kSendSMS;
        QStringList kept = newestFirst(kind.kind);
        if (expires)
            kept.removeLast();
        if (kind.kind == kinds_.front().kind)
            kept.prepend(impossible);
        EXPECT_EQ(listed(kind.kind), kept);
    }
}

}  // namespace
