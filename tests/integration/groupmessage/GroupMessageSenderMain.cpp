// tessaly_group_message_sender --port N --user ID --home DIR [--server ADDRESS]
//     --to user:ID | department:ID | department+:ID [--to ...]
//     --title TEXT --body TEXT [--attach PATH ...] [--urgent]  < password
//
// A second client of its own for the group-message tests: it logs in to
// the messenger server with the client's core, sends one group message
// through the real upload dialog (offscreen), whose attachments go to the
// relay the server names at login, and logs out. "department+" names a
// department with its sub-departments. The password is the first line of
// standard input, so it never shows in the process list.
//
// It prints (among the login's own lines) "logged in", then one line for
// the dialog's outcome, "result CODE key KEY error TEXT" (CODE 1 sent,
// 2 not sent; TEXT empty when sent), and "logged out". Exit code 0 when
// the message went out, 1 when the login or the sending failed, 2 for
// bad options. Everything it keeps goes under the home folder.
#include <cstdio>
#include <optional>

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include "client/messages/CSendGroupMessageTransferDlg.h"
#include "client/messages/GroupMessageToSend.h"
#include "client/transfer/CUpDownManager.h"
#include "core/CServerInfo_.h"
#include "demo/HeadlessLink.h"
#include "tests/integration/transfer/PeerHome.h"

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int Usage(const QString& why) {
    std::fprintf(stderr, "tessaly_group_message_sender: %s\n", why.toUtf8().constData());
    return 2;
}

// "user:ID", "department:ID" or "department+:ID".
std::optional<GroupMessageToSend::Receiver> ParseReceiver(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0 || colon + 1 >= text.size())
        return std::nullopt;
    const QString kind = text.left(colon);
    GroupMessageToSend::Receiver receiver;
    receiver.id = text.mid(colon + 1);
    // No sent copy is kept here, the only place the names would go.
    receiver.name = receiver.id;
    if (kind == u"user")
        receiver.user = true;
    else if (kind == u"department+")
        receiver.withSubDepartments = true;
    else if (kind != u"department")
        return std::nullopt;
    return receiver;
}

std::optional<GroupMessageToSend::Attachment> ReadAttachment(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return std::nullopt;
    return GroupMessageToSend::Attachment{file.fileName(), file.absoluteFilePath(),
                                          static_cast<quint64>(file.size())};
}

}  // namespace

int main(int argc, char** argv) {
    QString homeError;
    if (!peerhome::PrepareHeadlessProgram(argc, argv, homeError))
        return Usage(homeError);

    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addOptions({
        {QStringLiteral("server"), QStringLiteral("Server address."), QStringLiteral("address"),
         QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("n")},
        {QStringLiteral("user"), QStringLiteral("User id."), QStringLiteral("id")},
        {QStringLiteral("home"), QStringLiteral("Home folder."), QStringLiteral("dir")},
        {QStringLiteral("to"), QStringLiteral("A receiver."), QStringLiteral("kind:id")},
        {QStringLiteral("title"), QStringLiteral("The title."), QStringLiteral("text")},
        {QStringLiteral("body"), QStringLiteral("The body."), QStringLiteral("text")},
        {QStringLiteral("attach"), QStringLiteral("A file to attach."), QStringLiteral("path")},
        {QStringLiteral("urgent"), QStringLiteral("Sends it as urgent.")},
    });
    if (!options.parse(app.arguments()))
        return Usage(options.errorText());
    bool portOk = false;
    const int port = options.value(QStringLiteral("port")).toInt(&portOk);
    const QString userId = options.value(QStringLiteral("user"));
    if (!portOk || port <= 0 || port > 65535 || userId.isEmpty())
        return Usage(QStringLiteral("--port N and --user ID are required"));

    GroupMessageToSend message;
    for (const QString& text : options.values(QStringLiteral("to"))) {
        const auto receiver = ParseReceiver(text);
        if (!receiver)
            return Usage(QStringLiteral("not a receiver: ") + text);
        message.receivers.append(*receiver);
    }
    for (const QString& path : options.values(QStringLiteral("attach"))) {
        const auto attachment = ReadAttachment(path);
        if (!attachment)
            return Usage(QStringLiteral("not a readable file: ") + path);
        message.attachments.append(*attachment);
    }
    if (message.receivers.isEmpty())
        return Usage(QStringLiteral("--to is required"));
    message.title = options.value(QStringLiteral("title"));
    message.body = options.value(QStringLiteral("body"));
    message.urgent = options.isSet(QStringLiteral("urgent"));

    HeadlessLink link(options.value(QStringLiteral("server")), port, userId,
                      HeadlessLink::ReadPasswordLine());
    LinkDemoWindows& windows = link.windows();
    CUpDownManager& transfers = CUpDownManager::Instance();

    int exitCode = 1;
    bool sending = false;
    bool ended = false;
    const auto finish = [&](int code) {
        if (ended)
            return;
        ended = true;
        exitCode = code;
        link.stop();
        Say(QStringLiteral("logged out"));
        QCoreApplication::exit(code);
    };
    const auto send = [&] {
        // The peer-to-peer port the server names is the member's on this
        // machine; this program only sends, so it listens on any free port.
        CServerInfo_::SetP2PPort(0);
        transfers.init(windows.mainView());
        CSendGroupMessageTransferDlg dialog(message);
        const int result = dialog.DoModal();
        Say(QStringLiteral("result %1 key %2 error %3")
                .arg(QString::number(result), dialog.GroupMessageKey(), dialog.GetErrorText()));
        transfers.cleanup();
        finish(result == CSendGroupMessageTransferDlg::kIdOk ? 0 : 1);
    };
    windows.onLoginEnded = [&](bool loggedIn) {
        // A link lost while the dialog runs is the dialog's to report.
        if (sending || ended)
            return;
        if (!loggedIn) {
            Say(QStringLiteral("login failed"));
            QTimer::singleShot(0, [&] { finish(1); });
            return;
        }
        sending = true;
        link.markLoggedIn();
        Say(QStringLiteral("logged in"));
        // The dialog runs its own loop: not inside the login's message.
        QTimer::singleShot(0, send);
    };

    if (!link.start()) {
        Say(QStringLiteral("login failed"));
        return 1;
    }
    // A server that never finishes the login does not hold the test.
    QTimer::singleShot(20000, [&] {
        if (!sending) {
            Say(QStringLiteral("login failed"));
            finish(1);
        }
    });
    app.exec();
    return exitCode;
}
