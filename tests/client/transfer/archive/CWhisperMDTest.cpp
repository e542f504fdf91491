#include <memory>

#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/CWhisperMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"
#include "tests/client/transfer/archive/RecordingPageSink.h"

namespace {

using note_test::cp;
using note_test::kSent;
using note_test::u;

// A saved chat as the chat view writes it: field 4 runs to the end of the
// record text, the RTF follows.
QByteArray chatRecord() {
    return cp("kim\n김철수\vlee\n이영희\n(개발팀)\t") + cp(kSent) +
           cp("\tNothing\t[09:00] 김철수 : 안녕{{{TAB}}}하세요\r\n[09:01] 이영희 : 네");
}

const char* const kChatBody = "[09:00] 김철수 : 안녕\t하세요\r\n[09:01] 이영희 : 네";

class WhisperItem : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& text, const QByteArray& tail) {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(note_test::writeBytes(path, note_test::noteImage(text, tail)));
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(WhisperItem, FactoryTellsTheTwoChatKindsApartByExtension) {
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"1.wb", CMDFile::kWhisperBackup},
                 {"1.WB", CMDFile::kWhisperBackup},
                 {"1wb", CMDFile::kWhisperBackup},
                 {"1.cb", CMDFile::kChatBackup},
                 {"1.Cb", CMDFile::kChatBackup},
                 {"1.cbx", 0},
                 {"1.rmb", 0},
                 {"1.ed", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, chatRecord(), note_test::rtfOf("hello"));
        std::unique_ptr<IMD> item(CWhisperMD::CreateFromFile(path, nullptr));
        if (c.kind == 0) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetKind(), c.kind);
        EXPECT_TRUE(item->IsLoaded());
        EXPECT_EQ(item->GetBody(), u(kChatBody));
    }
}

TEST_F(WhisperItem, TheItemFactoryOpensChatsAndAlerts) {
    const QByteArray alert =
        cp("approval\n결재 시스템\t") + cp(kSent) + cp("\t0\t\ta\nb\nc\nd\ne\nf\fg\f");
    const struct {
        const char* name;
        QByteArray text;
        int kind;
    } cases[] = {{"1.wb", chatRecord(), CMDFile::kWhisperBackup},
                 {"1.CB", chatRecord(), CMDFile::kChatBackup},
                 {"1.ed", alert, CMDFile::kEDoc}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<IMD> item(
            CreateMDFromFile(write(c.name, c.text, QByteArray()), nullptr));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetKind(), c.kind);
        EXPECT_TRUE(item->IsLoaded());
    }
}

TEST_F(WhisperItem, LoadsARealChatWithoutAControl) {
    const QByteArray text = chatRecord();
    const QByteArray rtf = note_test::rtfOf("hello");
    CWhisperMD item(CMDFile::kChatBackup, write("1.cb", text, rtf), nullptr);

    ASSERT_TRUE(item.IsLoaded());
    EXPECT_EQ(item.GetTimeText(), u(kSent));
    EXPECT_EQ(item.GetBody(), u(kChatBody));
    EXPECT_TRUE(item.GetTitle().isEmpty());
    EXPECT_TRUE(item.GetReservedTimeText().isEmpty());
    QStringList names;
    QStringList ids;
    item.GetPeerNames(names);
    item.GetPeerIds(ids);
    EXPECT_EQ(names, (QStringList{u("김철수"), u("이영희\n(개발팀)")}));
    EXPECT_EQ(ids, (QStringList{u("kim"), u("lee")}));
    EXPECT_EQ(item.GetTextLength(), text.size());
    EXPECT_EQ(item.GetFileLength(), CMDFile::kHeaderLength + text.size() + rtf.size());
    qint64 offset = 0;
    qint64 length = 0;
    item.GetPayloadRange(offset, length);
    EXPECT_EQ(offset, CMDFile::kHeaderLength + text.size());
    EXPECT_EQ(length, rtf.size());
    EXPECT_TRUE(item.IsSavable());
    EXPECT_TRUE(item.IsTextKind());
    EXPECT_FALSE(item.HasAttachments());
    EXPECT_FALSE(item.IsReadConfirmRequested());
}

TEST_F(WhisperItem, WithAControlTheRtfIsShownAndRequired) {
    QTextEdit control;
    control.setPlainText(QStringLiteral("old"));
    CWhisperMD shown(CMDFile::kWhisperBackup,
                     write("1.wb", chatRecord(), note_test::rtfOf("hello chat")), &control);
    EXPECT_TRUE(shown.IsLoaded());
    EXPECT_EQ(control.toPlainText(), QStringLiteral("hello chat"));

    const QString withoutRtf = write("2.wb", chatRecord(), QByteArray());
    QTextEdit empty;
    EXPECT_FALSE(CWhisperMD(CMDFile::kWhisperBackup, withoutRtf, &empty).IsLoaded());
    EXPECT_TRUE(CWhisperMD(CMDFile::kWhisperBackup, withoutRtf, nullptr).IsLoaded());
}

TEST_F(WhisperItem, ARefusedRtfLeavesTheControlEmptyButTheChatLoaded) {
    const struct {
        const char* name;
        QByteArray tail;
    } cases[] = {
        {"NotRtf", "plain words, no rich text"},
        {"NestedTooDeep", "{\\rtf1 " + QByteArray(150, '{') + "x" + QByteArray(150, '}') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextEdit control;
        control.setPlainText(QStringLiteral("old"));
        CWhisperMD item(CMDFile::kWhisperBackup, write("1.wb", chatRecord(), c.tail), &control);
        EXPECT_TRUE(item.IsLoaded());
        EXPECT_EQ(item.GetBody(), u(kChatBody));
        EXPECT_TRUE(control.toPlainText().isEmpty()) << control.toPlainText().toStdString();
    }
}

TEST_F(WhisperItem, AnEmbeddedObjectShowsOnlyAsText) {
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before "
        "{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 0102secretdata}}"
        " after\\par}";
    QTextEdit control;
    CWhisperMD item(CMDFile::kWhisperBackup, write("1.wb", chatRecord(), rtf), &control);
    EXPECT_TRUE(item.IsLoaded());
    const QString shown = control.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("before"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("after"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("secret"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Package"))) << shown.toStdString();
}

TEST_F(WhisperItem, MalformedChatsDoNotLoad) {
    const struct {
        const char* name;
        QByteArray image;
    } cases[] = {
        {"RecordEndingAfterTheTime",
         note_test::noteImage(cp("kim\n김철수\t") + cp(kSent), "{\\rtf1 x}")},
        {"ShorterThanItsHeader", CMDFile::FormatMDHeader(900) + chatRecord()},
        {"HeaderNotANumber", QByteArray("00000000000000x1") + chatRecord()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QStringLiteral("bad.wb"));
        ASSERT_TRUE(note_test::writeBytes(path, c.image));
        CWhisperMD item(CMDFile::kWhisperBackup, path, nullptr);
        EXPECT_FALSE(item.IsLoaded());
        EXPECT_TRUE(item.GetBody().isEmpty());
        EXPECT_TRUE(item.GetTimeText().isEmpty());
        QStringList names{u("stale")};
        item.GetPeerNames(names);
        EXPECT_TRUE(names.isEmpty());
        note_test::RecordingPrinter printer;
        EXPECT_FALSE(item.Print(&printer));
        EXPECT_TRUE(printer.calls.isEmpty());
    }
}

TEST_F(WhisperItem, PrintsTheNinePiecesWithTheChatLabels) {
    CWhisperMD item(CMDFile::kWhisperBackup, write("1.wb", chatRecord(), QByteArray()), nullptr);
    note_test::RecordingPrinter printer;
    printer.pieces << _tagPrinterTextStream(u("stale"), u("stale"));
    ASSERT_TRUE(item.Print(&printer));

    const QList<QPair<QString, QString>> expected{
        {{}, {}},
        {{}, u("메신저 / 대화")},
        {{}, {}},
        {{}, {}},
        {u("참 여 자"), u("김철수, 이영희\n(개발팀)")},
        {{}, {}},
        {u("대화시간"), u(kSent)},
        {{}, {}},
        {u("내용"), u(kChatBody)},
    };
    ASSERT_EQ(printer.pieces.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(printer.pieces[i].m_strLabel, expected[i].first);
        EXPECT_EQ(printer.pieces[i].m_strText, expected[i].second);
    }
    EXPECT_EQ(printer.calls.first(), QStringLiteral("Clear"));
    EXPECT_EQ(printer.calls.last(), QStringLiteral("PrintOut"));

    printer.printResult = false;
    EXPECT_FALSE(item.Print(&printer));
}

TEST_F(WhisperItem, ARefusedPieceStopsBeforePrinting) {
    CWhisperMD item(CMDFile::kWhisperBackup, write("1.wb", chatRecord(), QByteArray()), nullptr);
    note_test::RecordingPrinter printer;
    printer.refuseAt = 4;
    EXPECT_FALSE(item.Print(&printer));
    EXPECT_EQ(printer.calls.count(QStringLiteral("AddStream")), 5);
    EXPECT_FALSE(printer.calls.contains(QStringLiteral("PrintOut")));
}

TEST_F(WhisperItem, PrintsThroughThePageSink) {
    archive::test::PageGeometry wide;
    wide.width = 5000;
    archive::test::RecordingChooser chooser(wide);
    CWhisperMD item(CMDFile::kChatBackup, write("1.cb", chatRecord(), QByteArray()), nullptr);
    CTextStreamPrinter printer(u("메신저 / 대화"));
    ASSERT_TRUE(item.Print(&printer));

    ASSERT_EQ(chooser.record.pages.size(), 1);
    const QStringList lines = chooser.record.allBodyLines();
    ASSERT_EQ(lines.size(), 11) << lines.join(u("|")).toStdString();
    EXPECT_EQ(lines.mid(0, 9), (QStringList{QString(), u("메신저 / 대화"), QString(), QString(),
                                            u("참 여 자 : 김철수, 이영희"), u("(개발팀)"),
                                            QString(), u("대화시간 : ") + u(kSent), QString()}));
    EXPECT_TRUE(lines[9].startsWith(u("내용 : [09:00] 김철수 : 안녕")));
    EXPECT_TRUE(lines[9].endsWith(u("하세요")));
    EXPECT_EQ(lines[10], u("[09:01] 이영희 : 네"));
}

}  // namespace
