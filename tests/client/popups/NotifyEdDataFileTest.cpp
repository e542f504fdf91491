// The archive file of an alert: its bytes, its name (seconds, the daily
// sequence, born read), never written over an existing item, read back by
// the archive's alert reader with every field in its place whatever the
// server's texts hold, and the failure logged.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/popups/NotifyEdDataFile.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Clock.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"

namespace {

using note_test::readBytes;
using note_test::writeBytes;

QString text(const char* utf8) {
    return note_test::u(utf8);
}
QByteArray cp949(const char* utf8) {
    return note_test::cp(utf8);
}

const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 4, 7));

NotifyEdAlertFields approvalAlert() {
    return {text("결재 요청"),        text("기안 문서"),
            QStringLiteral("eapproval"), text("전자결재"),
            QStringLiteral("1772668800"), text("휴가 신청서가\r\n도착했습니다."),
            QStringLiteral("<S_INFO>1:640:480</S_INFO>http://ep.example/doc/7"),
            text("결재")};
}

QStringList fieldsOf(const NotifyEdAlertFields& alert) {
    return {alert.field1,     alert.field2,  alert.senderId, alert.senderName,
            alert.sendTime,   alert.content, alert.link,     alert.category};
}

QStringList fieldsOf(const CNotifyEdMD& item) {
    return {item.GetAlertText1(), item.GetAlertText2(), item.GetSenderId(),
            item.GetSenderName(), item.GetSentTime(),   item.GetAlertBody(),
            item.GetLink(),       item.GetCategory()};
}

TEST(NotifyEdDataFileImage, IsTheLengthThenTheRecordByteForByte) {
    const QByteArray record =
        "kimmj\n" + cp949("김민준\t2026년 03월 05일 09:04:07\t0\t\t결재 요청\n기안 문서\n") +
        "eapproval\n" + cp949("전자결재\n") + "1772668800\n" +
        cp949("휴가 신청서가\r\n도착했습니다.\f") +
        "<S_INFO>1:640:480</S_INFO>http://ep.example/doc/7\f" + cp949("결재\f");
    EXPECT_EQ(NotifyEdDataFile::BuildImage(approvalAlert(), QStringLiteral("kimmj"),
                                           text("김민준"), kNow),
              QByteArray::number(record.size()).rightJustified(16, '0') + record);
}

class NotifyEdDataFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previousConfig = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(dir.filePath(QStringLiteral("Messenger.Config")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("md")));
        CIniWriter(CEnviromentInfo_::GetConfigFilePath())
            .WriteString(QStringLiteral("MessengerAppInfo"), QStringLiteral("DEFAULT_MD_PATH"),
                         dir.filePath(QStringLiteral("md")));
        CMyInfo_::SetUserId(QStringLiteral("kimmj"));
        CMyInfo_::SetDisplayNames(text("김민준"), QString());
        platform::setClock(&clock);
        CQuarrowMessengerApp::Instance().SetDailyCounter(6);
    }
    void TearDown() override {
        platform::setClock(nullptr);
        CMyInfo_::ClearAtLogout();
        CEnviromentInfo_::SetConfigFilePath(previousConfig);
    }

    static QString alertFolder() {
        return CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("EDoc"),
                                                            QStringLiteral("kimmj"));
    }
    static QString nameFor(int sequence, bool marked = true) {
        return CMDFile::MakeMDFileName(alertFolder(),
                                       static_cast<quint64>(kNow.toSecsSinceEpoch()), sequence,
                                       QStringLiteral("ed"), marked);
    }

    QTemporaryDir dir;
    QString previousConfig;
    platform::ManualClock clock{kNow};
};

TEST_F(NotifyEdDataFileTest, TheAlertIsWrittenReadMarkedAndReadsBackWhole) {
    const QString path = NotifyEdDataFile::GenerateMBNotifyEd(approvalAlert());
    EXPECT_EQ(path, nameFor(7));
    EXPECT_TRUE(path.endsWith(QStringLiteral("07x.ed")));
    EXPECT_EQ(readBytes(path), NotifyEdDataFile::BuildImage(approvalAlert(), QStringLiteral("kimmj"),
                                                           text("김민준"), kNow));

    CNotifyEdMD item(path);
    ASSERT_TRUE(item.IsLoaded());
    EXPECT_EQ(fieldsOf(item), fieldsOf(approvalAlert()));
    EXPECT_EQ(item.GetTimeText(), text("2026년 03월 05일 09:04:07"));
    QStringList ids;
    QStringList names;
    item.GetPeerIds(ids);
    item.GetPeerNames(names);
    EXPECT_EQ(ids, QStringList{QStringLiteral("kimmj")});
    EXPECT_EQ(names, QStringList{text("김민준")});
}

TEST_F(NotifyEdDataFileTest, AlertsOfOneSecondTakeTheNextFreeNameAndReplaceNothing) {
    // Sequence 8 is held by an older unread item, 9 by a read one.
    ASSERT_TRUE(writeBytes(nameFor(8, false), "older"));
    ASSERT_TRUE(writeBytes(nameFor(9, true), "older read"));
    const QString first = NotifyEdDataFile::GenerateMBNotifyEd(approvalAlert());
    const QString second = NotifyEdDataFile::GenerateMBNotifyEd(approvalAlert());
    EXPECT_EQ(first, nameFor(7));
    EXPECT_EQ(second, nameFor(10));
    EXPECT_EQ(readBytes(nameFor(8, false)), QByteArray("older"));
    EXPECT_EQ(readBytes(nameFor(9, true)), QByteArray("older read"));
    EXPECT_TRUE(CNotifyEdMD(second).IsLoaded());
}

TEST_F(NotifyEdDataFileTest, ServerTextsThatWouldEndTheirFieldEarlyReadBackInPlace) {
    struct Case {
        const char* name;
        NotifyEdAlertFields sent;
        NotifyEdAlertFields read;
    };
    const Case cases[] = {
        {"LineFeedsInTheLineFields",
         {"a\nb", "c\n", "\nid", "이\n름", "17\n72", "body", "link", "cat"},
         {"a b", "c ", " id", text("이 름"), "17 72", "body", "link", "cat"}},
        {"FormFeedsInTheLastThree",
         {"a", "b", "id", "name", "1", "본\f문", "\fhttp://x/", "ca\ft\f"},
         {"a", "b", "id", "name", "1", text("본 문"), " http://x/", "ca t "}},
        {"LineFeedsStayInTheContent",
         {"a", "b", "id", "name", "1", "one\ntwo\n", "li\nnk", "c\na\nt"},
         {"a", "b", "id", "name", "1", "one\ntwo\n", "li\nnk", "c\na\nt"}},
        {"ALeadingTabOfTheFirstField",
         {"\t\ta", "\tb", "i\td", "name", "1", "\tbody", "link\t", "\tcat"},
         {" \ta", "\tb", "i\td", "name", "1", "\tbody", "link\t", "\tcat"}},
        {"EmptyFields", {}, {"", "", "", "", "", "", "", ""}},
        {"EscapeWordsAreText",
         {"{{{TAB}}}", "{{{TACSS}}}", "id", "name", "1", "{{{FORM_FEED}}}", "link", "cat"},
         {"{{{TAB}}}", "{{{TACSS}}}", "id", "name", "1", "{{{FORM_FEED}}}", "link", "cat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = NotifyEdDataFile::GenerateMBNotifyEd(c.sent);
        CNotifyEdMD item(path);
        ASSERT_TRUE(item.IsLoaded());
        EXPECT_EQ(fieldsOf(item), fieldsOf(c.read));
    }
}

TEST_F(NotifyEdDataFileTest, AFolderThatCannotBeWrittenIsLoggedAndTheNameStillAnswered) {
    const QString log = dir.filePath(QStringLiteral("client.log"));
    CLogFile::Instance().Close();
    CLogFile::Instance().Open(log, false);
    const QString missing = dir.filePath(QStringLiteral("missing/folder/"));
    const QString path = NotifyEdDataFile::Write(missing, 1000, [] { return 3; }, "image");
    CLogFile::Instance().Close();
    EXPECT_EQ(path, missing + QStringLiteral("100003x.ed"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(CNotifyEdMD(path).IsLoaded());
    const QByteArray logged = readBytes(log);
    EXPECT_TRUE(logged.contains("[ ERROR ] CNotifyEdPopupWnd::GenerateMBNotifyEd() file creation "
                                "failed. FileName(" +
                                QFile::encodeName(path) + "), ErrorNum("))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains("ErrorNum(0)")) << "the system's error number is named";
}

}  // namespace
