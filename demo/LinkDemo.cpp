// tessaly-link-demo: logs in to a messenger server with the client's core,
// prints the organisation it received with everyone's presence, follows
// presence changes for a few seconds and logs out.
//
//   tessaly-link-demo --port N --user ID [--server ADDRESS] [--watch-seconds S]
//
// The password is the first line of standard input, so it never shows in
// the process list. Exit code 0 after a login, 1 when the login failed, 2
// for bad options.
#include <cstdio>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CServerInfo_.h"
#include "core/FormatUserDisplayName.h"
#include "demo/HeadlessLink.h"
#include "demo/LinkDemoWindows.h"

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The departments below `parent` with their users, indented by depth.
void printOrganisation(const QString& parent, int depth, int& users) {
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString indent(depth * 2, u' ');
    std::vector<_tagTreeData> departments;
    directory.GetChildDepartments(parent, departments);
    for (const _tagTreeData& department : departments) {
        say(indent + FormatUserDisplayName(department.strName));
        std::vector<_tagTreeData> members;
        directory.GetChildUsers(department.strID, members);
        for (const _tagTreeData& user : members) {
            say(indent + QStringLiteral("  · %1 — %2")
                             .arg(FormatUserDisplayName(user.strName),
                                  CDBEmulator::GetStatusText(user.nState)));
            ++users;
        }
        printOrganisation(department.strID, depth + 1, users);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({QStringLiteral("server"), QStringLiteral("Server address."),
                       QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    options.addOption(
        {QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("n")});
    options.addOption({QStringLiteral("user"), QStringLiteral("User id."), QStringLiteral("id")});
    options.addOption({QStringLiteral("watch-seconds"),
                       QStringLiteral("How long to follow presence changes."), QStringLiteral("s"),
                       QStringLiteral("3")});
    options.process(app);
    bool portOk = false;
    const int port = options.value(QStringLiteral("port")).toInt(&portOk);
    const QString userId = options.value(QStringLiteral("user"));
    if (!portOk || port <= 0 || port > 65535 || userId.isEmpty()) {
        std::fprintf(stderr,
                     "usage: tessaly-link-demo --port N --user ID "
                     "[--server ADDRESS] [--watch-seconds S] < password\n");
        return 2;
    }
    const QString password = HeadlessLink::ReadPasswordLine();
    HeadlessLink link(options.value(QStringLiteral("server")), port, userId, password);
    LinkDemoWindows& windows = link.windows();
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();

    int exitCode = 1;
    const auto finish = [&](int code) {
        exitCode = code;
        link.stop();
        QCoreApplication::exit(code);
    };
    const int watchMs = options.value(QStringLiteral("watch-seconds")).toInt() * 1000;
    windows.onLoginEnded = [&](bool loggedIn) {
        if (!loggedIn) {
            QTimer::singleShot(0, [&] { finish(1); });
            return;
        }
        link.markLoggedIn();
        say(QStringLiteral("로그인: %1")
                .arg(FormatUserDisplayName(CDBEmulator::Instance().GetUserName(userId))));
        int users = 0;
        printOrganisation(QStringLiteral("0"), 0, users);
        say(QStringLiteral("조직도: 사용자 %1명").arg(users));
        agent.SendIcon(1);
        say(QStringLiteral("상태 변화를 %1초 동안 봅니다.").arg(watchMs / 1000));
        QTimer::singleShot(watchMs, [&] {
            say(QStringLiteral("로그아웃"));
            finish(0);
        });
    };

    say(QStringLiteral("%1:%2 에 연결합니다.").arg(CServerInfo_::GetServerAddress()).arg(port));
    if (!link.start()) {
        say(QStringLiteral("서버에 연결할수 없습니다."));
        return 1;
    }
    // A server that never finishes the login does not hold the job.
    QTimer::singleShot(20000, [&] {
        say(QStringLiteral("로그인이 끝나지 않았습니다."));
        finish(1);
    });
    app.exec();
    return exitCode;
}
