#include <QDir>

#include <gtest/gtest.h>

#include "core/CIniReader.h"
#include "launcher/CUpdaterAgent.h"
#include "tests/launcher/UpdateTestFolder.h"
#include "tests/launcher/ZipTestArchives.h"

namespace {

using updatetest::UpdateFolderFixture;

class UpdaterAgentTest : public UpdateFolderFixture {
protected:
    void SetUp() override {
        UpdateFolderFixture::SetUp();
        StartWeb();
    }

    CUpdaterAgent& Agent() {
        if (!agent)
            agent = std::make_unique<CUpdaterAgent>(environment);
        return *agent;
    }
    // Runs every action that needs an update, as the update thread does.
    std::vector<bool> RunAll() {
        const int count = Agent().GetActionCount();
        std::vector<bool> results;
        for (int i = 0; i < count; ++i)
            results.push_back(Agent().run(count, i, window.handle()));
        return results;
    }
    // The files fetched so far (GET requests), in order.
    QStringList Fetched() const {
        QStringList paths;
        for (const webdouble::RecordedRequest& request : web->requests()) {
            if (request.method == "GET")
                paths.append(QString::fromLatin1(request.path));
        }
        return paths;
    }
    QString Line(const QString& command, const QStringList& fields) const {
        return command + u':' + fields.join(u'\t');
    }
    QString Download(const QString& file, const QString& target, const QString& version) const {
        return Line(QStringLiteral("download"), {Url(file), target, version});
    }
    QString Zip(const QString& file, const QString& target, const QString& version) const {
        return Line(QStringLiteral("extract_zip"), {Url(file), target, version});
    }

    std::unique_ptr<CUpdaterAgent> agent;
};

TEST_F(UpdaterAgentTest, RunsAListOfDownloadsIniChangesAndZips) {
    const QString source = temp.filePath(QStringLiteral("source"));
    ASSERT_TRUE(ziptest::WriteFile(source + "/Skin.xml", "<skin/>"));
    ASSERT_TRUE(ziptest::WriteFile(source + "/img/a.bmp", QByteArray(700, 'a')));
    ASSERT_TRUE(ziptest::Zip(source, www + "skin.zip", {"Skin.xml", "img"}));
    Serve(QStringLiteral("bin/core.so"), QByteArray(1500, '\x02'));
    Serve(QStringLiteral("notes.txt"), "first\nsecond\n");
    const QString list =
        QStringList{
            Download(QStringLiteral("bin/core.so"), QStringLiteral("bin"), QStringLiteral("1.2.0")),
            QStringLiteral("update_ini:Messenger.Config\tAppSetting\tServer\t10.0.0.1\t2"),
            Zip(QStringLiteral("skin.zip"), QStringLiteral("Skins/01"), QStringLiteral("1.0")),
            Download(QStringLiteral("notes.txt"), QStringLiteral("."), QStringLiteral("1")),
        }
            .join(QStringLiteral("\r\n"));
    Serve(QStringLiteral("list"), list.toUtf8());

    ASSERT_TRUE(Agent().LoadFromWeb(Url(QStringLiteral("list"))));
    ASSERT_EQ(Agent().GetActionCount(), 4);
    EXPECT_EQ(RunAll(), (std::vector<bool>{true, true, true, true}));

    EXPECT_EQ(Read(QStringLiteral("bin/core.so")), QByteArray(1500, '\x02'));
    EXPECT_EQ(Read(QStringLiteral("notes.txt")), "first\r\nsecond\r\n");
    EXPECT_EQ(Read(QStringLiteral("Skins/01/Skin.xml")), "<skin/>");
    EXPECT_EQ(Read(QStringLiteral("Skins/01/img/a.bmp")), QByteArray(700, 'a'));
    EXPECT_FALSE(Exists(QStringLiteral("Skins/01/skin.zip")));
    EXPECT_EQ(CIniReader(program + "Messenger.Config").GetString("AppSetting", "Server", ""),
              "10.0.0.1");
    EXPECT_EQ(Recorded(QStringLiteral(".\\bin\\core.so")), "1.2.0");
    EXPECT_EQ(Recorded(QStringLiteral(".\\notes.txt")), "1");
    EXPECT_EQ(Recorded(QStringLiteral(".\\extract_zip\\.\\Skins\\01\\skin.zip")), "1.0");
    EXPECT_EQ(Recorded(QStringLiteral(".\\Messenger.Config\\AppSetting\\Server\\")), "2");
    EXPECT_EQ(Agent().GetActionCount(), 0);
    EXPECT_FALSE(Agent().IsHistoryPending());
}

TEST_F(UpdaterAgentTest, RunsZipsFirstInReverseOrderThenTheOtherLines) {
    const QString source = temp.filePath(QStringLiteral("source"));
    ASSERT_TRUE(ziptest::WriteFile(source + "/f.txt", "f"));
    ASSERT_TRUE(ziptest::Zip(source, www + "a.zip", {"f.txt"}));
    ASSERT_TRUE(ziptest::Zip(source, www + "b.zip", {"f.txt"}));
    Serve(QStringLiteral("c.dll"), "c");
    const QString list =
        QStringList{Zip("a.zip", "A", "1"), Zip("b.zip", "B", "1"), Download("c.dll", ".", "1")}
            .join(u'\n');

    ASSERT_TRUE(Agent().LoadFromReply(list));
    EXPECT_EQ(RunAll(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Fetched(), (QStringList{"/b.zip", "/a.zip", "/c.dll"}));
}

TEST_F(UpdaterAgentTest, PositionsStayWhileRunActionsRecordTheirVersions) {
    Serve(QStringLiteral("a.dll"), "a");
    Serve(QStringLiteral("b.dll"), "b");
    ASSERT_TRUE(
        Agent().LoadFromReply(Download("a.dll", ".", "1") + u'\n' + Download("b.dll", ".", "1")));
    ASSERT_TRUE(Agent().run(2, 0, window.handle()));
    EXPECT_EQ(Agent().GetActionCount(), 1);
    ASSERT_TRUE(Agent().run(2, 1, window.handle()));
    EXPECT_EQ(Fetched(), (QStringList{"/a.dll", "/b.dll"}));

    EXPECT_FALSE(Agent().run(2, 2, window.handle()));
    EXPECT_TRUE(LogText().contains("CUpdateAgent::run() - no find updateaction."));
}

TEST_F(UpdaterAgentTest, ANewLauncherLeavesOnlyItselfAndThenUpsprig) {
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines.append(Download(QStringLiteral("f%1.dll").arg(i), ".", "1"));
    lines.insert(3, Download("upsprig", ".", "1.0.5"));
    lines.insert(5, Download("launcher", ".", "1.0.5"));
    ASSERT_TRUE(registry->SetFileVersion(".\\launcher", "1.0.4"));
    ASSERT_TRUE(registry->SetFileVersion(".\\upsprig", "1.0.4"));
    Serve(QStringLiteral("launcher"), "new launcher");
    Serve(QStringLiteral("upsprig"), "new upsprig");
    ASSERT_TRUE(ziptest::WriteFile(program + "launcher", "running launcher"));
    ASSERT_TRUE(QFile::setPermissions(program + "launcher", QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner | QFile::ReadUser |
                                                                QFile::WriteUser | QFile::ExeUser));

    ASSERT_TRUE(Agent().LoadFromReply(lines.join(u'\n')));
    EXPECT_EQ(Agent().GetActionCount(), 2);
    EXPECT_EQ(executeAgent->GetTarget(), "upsprig");
    EXPECT_FALSE(executeAgent->IsElevationHandOver());
    EXPECT_EQ(RunAll(), (std::vector<bool>{true, true}));
    EXPECT_EQ(Fetched(), (QStringList{"/launcher", "/upsprig"}));
    EXPECT_EQ(Read(QStringLiteral("launcher.new")), "new launcher");
    EXPECT_EQ(Read(QStringLiteral("upsprig")), "new upsprig");
    EXPECT_EQ(Read(QStringLiteral("launcher")), "running launcher");
    // Both arrive as programs.
    EXPECT_TRUE(QFileInfo(program + "launcher.new").isExecutable());
    EXPECT_TRUE(QFileInfo(program + "upsprig").isExecutable());
    EXPECT_EQ(Recorded(".\\launcher"), "1.0.4");
    EXPECT_EQ(Recorded(".\\upsprig"), "1.0.5");
}

TEST_F(UpdaterAgentTest, ANewUpsprigAloneGoesToTheEndOfTheList) {
    Serve(QStringLiteral("upsprig"), "u");
    Serve(QStringLiteral("a.dll"), "a");
    ASSERT_TRUE(
        Agent().LoadFromReply(Download("upsprig", ".", "2") + u'\n' + Download("a.dll", ".", "1")));
    EXPECT_EQ(executeAgent->GetTarget(), updatetest::kExecuteFile);
    EXPECT_EQ(RunAll(), (std::vector<bool>{true, true}));
    EXPECT_EQ(Fetched(), (QStringList{"/a.dll", "/upsprig"}));
}

TEST_F(UpdaterAgentTest, HistoryIsPendingOnlyWithoutANewLauncher) {
    const QString history = Download("History.txt", ".", "5");
    ASSERT_TRUE(Agent().LoadFromReply(history));
    EXPECT_TRUE(Agent().IsHistoryPending());

    CUpdaterAgent withLauncher(environment);
    ASSERT_TRUE(withLauncher.LoadFromReply(history + u'\n' + Download("launcher", ".", "1")));
    EXPECT_FALSE(withLauncher.IsHistoryPending());
}

struct ListCase {
    const char* label;
    QString reply;
    int actions;
    QString logLine;  // a line the log must hold, when not empty
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.label;
}

class UpdateListCases : public UpdateFolderFixture,
                        public ::testing::WithParamInterface<ListCase> {};

TEST_P(UpdateListCases, TurnLinesIntoActions) {
    const ListCase& c = GetParam();
    CUpdaterAgent agent(environment);
    EXPECT_TRUE(agent.LoadFromReply(c.reply));
    EXPECT_EQ(agent.GetActionCount(), c.actions);
    if (!c.logLine.isEmpty()) {
        EXPECT_TRUE(LogText().contains(c.logLine)) << LogText().toStdString();
    }
}

const QString kDll = QStringLiteral("download:http://h:8080/d/a.dll\t.\t1.0");

INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateListCases,
    ::testing::Values(
        ListCase{"one download", kDll, 1, {}},
        ListCase{"blank lines and surrounding white space",
                 "\r\n \n\r\t" + kDll + "\r\n\r\n" + kDll + "\r\n \n\t",
                 2,
                 {}},
        ListCase{"noupdate", "noupdate", 0,
                 "CUpdaterAgent::LoadFromWeb() - Invalid result LoadFromWeb(), noupdate"},
        ListCase{"noupdate beside a command", kDll + "\nnoupdate", 0, "Invalid result"},
        ListCase{"an HTML page", "<html><TITLE>Error</TITLE>download</html>", 0, "Invalid result"},
        ListCase{"no command at all", "hello", 0, "Invalid result LoadFromWeb(), hello"},
        ListCase{"a TAB after the version", kDll + "\t\r\n", 0, {}},
        ListCase{"a TAB after the version of a middle line", kDll + "\t\n" + kDll, 1, {}},
        ListCase{"a TAB after p4", "update_ini:a.ini\tS\tK\tv\t", 0, {}},
        ListCase{"too few TABs", "download:http://h/a.dll\t1.0", 0, {}},
        ListCase{"no colon", "download http://h/a.dll\t.\t1", 0, {}},
        ListCase{"empty command", ":http://h/a.dll\t.\t1 download", 0, {}},
        ListCase{"comment", "  //download:http://h/a.dll\t.\t1", 0, {}},
        ListCase{"capitalised command", kDll + "\nDownload:http://h/b.dll\t.\t1", 1,
                 "CUpdaterAgent::LoadFromWeb() - Invalid command"},
        ListCase{"empty version", "download:http://h/a.dll\t.\t ", 0, {}},
        ListCase{"empty target means the folder", "download:http://h/a.dll\t \t1", 1, {}},
        ListCase{"failed validation", "download:http://h/a.dll?x\t.\t1", 0,
                 "CUpdaterAgent::LoadFromWeb() - [download] Add failed. "
                 "Param1(http://h/a.dll?x), Param2(.), Param3(1)"},
        ListCase{"failed zip validation", "extract_zip:http://h/s.zip\t..\t1", 0,
                 "CUpdaterAgent::Add_ExtractZip() - Invalidation UpdateActionExtractZip."},
        ListCase{"ini with an empty value", "update_ini:a.ini\tS\tK\t\t1", 1, {}},
        ListCase{"ini without version", "update_ini:a.ini\tS\tK\tv", 0, {}},
        ListCase{"ini failing validation", "update_ini:..\\a.ini\tS\tK\tv\t1", 0,
                 "CUpdaterAgent::LoadFromWeb() - [update_ini] Add failed. Param1(..\\a.ini), "
                 "Param2(S), Param3(K), Param4(v)"},
        ListCase{"ini value with TABs", "update_ini:a.ini\tS\tK\tv\t1\t2", 0,
                 "CUpdaterAgent::Add_UpdateIni() - Invalidation UpdateActionINI."}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
        QString name = QString::fromLatin1(info.param.label);
        for (QChar& ch : name) {
            if (!ch.isLetterOrNumber())
                ch = u'_';
        }
        return name.toStdString();
    });

TEST_F(UpdaterAgentTest, AnIniLineWithAnEmptyValueSetsTheKeyEmpty) {
    ASSERT_TRUE(ziptest::WriteFile(program + "a.ini", "[S]\r\nK=full\r\n"));
    ASSERT_TRUE(Agent().LoadFromReply(QStringLiteral("update_ini:a.ini\tS\tK\t\t1")));
    EXPECT_EQ(RunAll(), std::vector<bool>{true});
    EXPECT_EQ(CIniReader(program + "a.ini").GetString("S", "K", "<missing>"), "");
}

TEST_F(UpdaterAgentTest, PostsForTheListWithTheQueryAsBody) {
    Serve(QStringLiteral("list.jsp"), kDll.toUtf8());
    environment.url = Url(QStringLiteral("list.jsp?site=7"));
    ASSERT_TRUE(Agent().LoadFromWeb(QString()));
    EXPECT_EQ(Agent().GetActionCount(), 1);
    const QList<webdouble::RecordedRequest> requests = web->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/list.jsp?site=7");
    EXPECT_EQ(requests[0].body, "site=7&");
}

TEST_F(UpdaterAgentTest, FallsBackToTheSecondAddress) {
    Serve(QStringLiteral("second"), kDll.toUtf8());
    environment.url = Url(QStringLiteral("first"));  // 404
    environment.url2 = Url(QStringLiteral("second"));
    ASSERT_TRUE(Agent().LoadFromWeb(QString()));
    EXPECT_EQ(Agent().GetActionCount(), 1);
    EXPECT_EQ(Requested(), (QStringList{"/first", "/second"}));
}

TEST_F(UpdaterAgentTest, FallsBackToTheSecondAddressWhenTheFirstIsUnreachable) {
    Serve(QStringLiteral("second"), kDll.toUtf8());
    QString deadUrl;
    {
        webdouble::WebDouble gone(www);
        ASSERT_TRUE(gone.started());
        deadUrl = gone.url(QStringLiteral("first"));
    }
    environment.url = deadUrl;
    environment.url2 = Url(QStringLiteral("second"));
    ASSERT_TRUE(Agent().LoadFromWeb(QString()));
    EXPECT_EQ(Agent().GetActionCount(), 1);
}

TEST_F(UpdaterAgentTest, AnOverrideIsTheOnlyAddressTried) {
    Serve(QStringLiteral("first"), kDll.toUtf8());
    environment.url = Url(QStringLiteral("first"));
    environment.url2 = Url(QStringLiteral("second"));
    EXPECT_FALSE(Agent().LoadFromWeb(Url(QStringLiteral("override"))));
    EXPECT_EQ(Requested(), QStringList{"/override"});
    EXPECT_TRUE(LogText().contains("CUpdaterAgent::LoadFromWeb() - WebPageLoad failed."));
    EXPECT_EQ(Agent().GetActionCount(), 0);
}

TEST_F(UpdaterAgentTest, WithoutAnyAddressNothingIsFetchedOrLogged) {
    EXPECT_FALSE(Agent().LoadFromWeb(QString()));
    EXPECT_TRUE(Requested().isEmpty());
    EXPECT_FALSE(LogText().contains("LoadFromWeb"));
}

TEST_F(UpdaterAgentTest, ClearDropsEveryAction) {
    ASSERT_TRUE(Agent().LoadFromReply(kDll));
    ASSERT_EQ(Agent().GetActionCount(), 1);
    Agent().Clear();
    EXPECT_EQ(Agent().GetActionCount(), 0);
}

}  // namespace
