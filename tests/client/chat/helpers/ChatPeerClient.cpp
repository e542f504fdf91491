// tessaly_chat_peer_client: a second messenger client for the chat tests.
// The client's core is one per process, so a test that chats between two
// clients runs the second here: the main frame as the program makes it,
// with real chat windows, logged in to the local messenger server.
//
//   tessaly_chat_peer_client --home DIR --port N
//
// DIR becomes the program folder (settings, archive); the skins and the
// emoticon set beside this program are linked into it. Commands, one a line
// on standard input:
//   login <id> <password>   logs in through the login page
//   open <id>...            starts a chat with those users
//   send <text>             types the text into the newest chat's input and
//                           presses Enter
//   sendlong                the same with chatpeer::longText()
//   emoticon                inserts the set's first emoticon, then types
//                           chatpeer::emoticonText() and presses Enter
//   save                    saves the conversation
//   offer <path>...         offers the files to the newest chat's other
//                           participants
//   answer <word> <n> [<path>]
//                           clicks the word of the n-th file (from 0) offered
//                           to this client in the newest chat's output:
//                           accept ("수락"), saveas ("다른 이름으로 저장",
//                           whose save dialog answers <path>), refuse
//                           ("거절"), cancel ("취소") or open ("열기")
//   busyvoice <chat key>    installs a call manager busy with a voice call
//                           of that chat (chattest::CallManagerDouble)
//   quit                    ends the program (so does the input's end)
// Lines on standard output: "ready", "loggedin <id>", "chat <key>",
// "participants <ids>", "output <plain text of the conversation>" after
// each change, "links <kind>:<word>,<word>;..." (the newest chat's pending
// answer words) after each change, "sent", "offered", "clicked",
// "backup <path>", "busy", "prompt <text>" for a message box,
// "error <what>"; texts escaped as chatpeer::escaped does.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "client/calls/CV2ChatManager.h"
#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CEmoticonManager.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/LoginPagePasswordStore.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferManagerServices.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "platform/Folders.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/chat/CallManagerDouble.h"
#include "tests/client/chat/helpers/ChatClicking.h"
#include "tests/client/chat/helpers/ChatPeerTexts.h"
#include "tests/client/chat/helpers/ChatTyping.h"
#include "tests/client/chat/helpers/TrackedWhisperFrames.h"

namespace {

constexpr int kLookMs = 20;

void printLine(const QString& word, const QString& rest = QString()) {
    const QByteArray line =
        (rest.isEmpty() ? word : word + u' ' + chatpeer::escaped(rest)).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

// Nothing is remembered between runs.
class NoPasswords final : public LoginPagePasswordStore {
public:
    void load(const QString&, Loaded loaded) override { loaded(QString()); }
    void save(const QString&, const QString&, Saved saved) override { saved(false); }
    void forget(const QString&) override {}
};

class PeerClient {
public:
    PeerClient(const QString& home, quint16 port) : m_home(home), m_port(port) {}

    ~PeerClient() {
        m_frames.CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_frame.data();
        CV2ChatManager::Install(nullptr);
        CUpDownManager::Instance().cleanup();
        ClientServices::install(static_cast<TransferServices*>(nullptr));
        m_agent.Stop();
        m_agent.SetIncomingPacketHandler(nullptr);
        platform::setPrompt(nullptr);
    }

    bool Start(QString& error) {
        if (!LinkProgramFiles(error))
            return false;
        platform::Folders::setProgramFolderOverride(m_home);
        // What went wrong in this client is read from its home afterwards.
        CLogFile::Instance().Open(QDir(m_home).filePath(QStringLiteral("peer.log")), false);
        const QString config = QDir(m_home).filePath(QStringLiteral("Messenger.Config"));
        CIniWriter(config).WriteString("MessengerServerInfo", "SERVER",
                                       QStringLiteral("127.0.0.1"));
        CIniWriter(config).WriteString("MessengerServerInfo", "PORT", QString::number(m_port));
        CEnviromentInfo_::SetConfigFilePath(config);
        platform::setPrompt(&m_prompts);
        // The transfer manager starts at login, as the program's does.
        ClientServices::install(&m_transfers);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        registerClientMenus();
        CDBEmulator::Instance().Clear();
        m_agent.SetIncomingPacketHandler(&m_handler);
        m_frame = new CMainFrame(nullptr, config, m_passwords);
        if (!m_frame->Create() ||
            !m_frame->InitializeSkin(QStringLiteral("01"), error, nullptr, false)) {
            error = QStringLiteral("the main frame: ") + error;
            return false;
        }
        ClientCollaborators parts;
        parts.whisperFrames = &m_frames;
        m_frame->SetCollaborators(parts);
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        m_frame->show();
        QObject::connect(&m_look, &QTimer::timeout, [this] { Look(); });
        m_look.start(kLookMs);
        return true;
    }

    void Carry(const QString& line) {
        const QString command = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1);
        if (command == u"login")
            LogIn(rest.section(u' ', 0, 0), rest.section(u' ', 1));
        else if (command == u"open")
            m_frame->StartWhisper(rest.split(u' ', Qt::SkipEmptyParts));
        else if (command == u"send")
            TypeAndSend(rest);
        else if (command == u"sendlong")
            TypeAndSend(chatpeer::longText());
        else if (command == u"emoticon")
            SendEmoticon();
        else if (command == u"save")
            Save();
        else if (command == u"offer")
            Offer(rest.split(u' ', Qt::SkipEmptyParts));
        else if (command == u"answer")
            Answer(rest.section(u' ', 0, 0), rest.section(u' ', 1, 1), rest.section(u' ', 2));
        else if (command == u"busyvoice")
            BusyWithVoice(rest);
        else if (command == u"quit")
            QCoreApplication::exit(0);
        else
            printLine(QStringLiteral("error"), QStringLiteral("unknown command ") + command);
    }

private:
    // The skins and the emoticon set are the program's, read from the
    // program folder, which is DIR for the run.
    bool LinkProgramFiles(QString& error) {
        const QDir program(QCoreApplication::applicationDirPath());
        if (!QDir().mkpath(m_home)) {
            error = QStringLiteral("cannot make ") + m_home;
            return false;
        }
        for (const char* folder : {"Skins", "Emoticons"}) {
            const QString name = QString::fromLatin1(folder);
            const QString link = QDir(m_home).filePath(name);
            if (!QFile::exists(link) && !QFile::link(program.filePath(name), link)) {
                error = QStringLiteral("cannot link ") + link;
                return false;
            }
        }
        return true;
    }

    void LogIn(const QString& id, const QString& password) {
        m_loginId = id;
        CLoginView& page = *m_frame->GetLoginView();
        page.setUserId(id);
        page.setPassword(password);
        page.Login(false);
    }

    CWhisperView* View() const { return m_frames.NewestView(); }

    void TypeAndSend(const QString& text) {
        CWhisperView* view = View();
        if (!view) {
            printLine(QStringLiteral("error"), QStringLiteral("no chat"));
            return;
        }
        // The user opens a chat that arrived hidden before typing into it.
        CWhisperFrameWnd* chat = m_frames.Newest();
        if (!chat->isVisible())
            chat->ShowWindow();
        chatpeer::TypeAndPressEnter(view->GetInputEdit(), text);
        printLine(QStringLiteral("sent"));
    }

    void SendEmoticon() {
        CWhisperView* view = View();
        if (!view || view->GetEmoticonManager().Entries().empty()) {
            printLine(QStringLiteral("error"), QStringLiteral("no chat or no emoticon"));
            return;
        }
        view->InsertEmoticon(view->GetEmoticonManager().Entries().front().key);
        TypeAndSend(chatpeer::emoticonText());
    }

    void Save() {
        CWhisperView* view = View();
        if (view && view->SaveChatContent())
            printLine(QStringLiteral("backup"), view->GetBackupPath());
        else
            printLine(QStringLiteral("error"), QStringLiteral("not saved"));
    }

    // The newest chat, shown as the user would have opened it.
    CWhisperView* ShownView() {
        CWhisperView* view = View();
        if (!view) {
            printLine(QStringLiteral("error"), QStringLiteral("no chat"));
            return nullptr;
        }
        CWhisperFrameWnd* chat = m_frames.Newest();
        if (!chat->isVisible())
            chat->ShowWindow();
        return view;
    }

    void Offer(const QStringList& paths) {
        CWhisperView* view = ShownView();
        if (!view)
            return;
        std::vector<CWhisperView::OfferItem> items;
        for (const QString& path : paths) {
            const QFileInfo file(path);
            items.push_back({file.absolutePath() + u'/', file.fileName(),
                             static_cast<std::uint64_t>(file.size())});
        }
        QStringList others;
        view->GetParticipants(others);
        others.removeAll(CMyInfo_::GetUserId());
        view->OfferFiles(others, std::move(items));
        printLine(QStringLiteral("offered"));
    }

    // Clicks the word where it shows in the output, as the user would.
    void Answer(const QString& wordName, const QString& index, const QString& savePath) {
        static const QHash<QString, QString> words{{QStringLiteral("accept"), chat::kWordAccept},
                                                   {QStringLiteral("saveas"), chat::kWordSaveAs},
                                                   {QStringLiteral("refuse"), chat::kWordRefuse},
                                                   {QStringLiteral("cancel"), chat::kWordCancel},
                                                   {QStringLiteral("open"), chat::kWordOpen}};
        CWhisperView* view = ShownView();
        bool numberOk = false;
        const int wanted = index.toInt(&numberOk);
        if (!view || !words.contains(wordName) || !numberOk) {
            printLine(QStringLiteral("error"), QStringLiteral("cannot answer ") + wordName);
            return;
        }
        CWhisperView::FileDialogs dialogs;
        dialogs.chooseSavePath = [savePath](QWidget*, const QString&, const QString&) {
            return savePath;
        };
        view->SetFileDialogs(std::move(dialogs));
        if (const auto range = chatpeer::OfferedFileWord(*view, words[wordName], wanted)) {
            chatpeer::ClickWord(*view, *range);
            printLine(QStringLiteral("clicked"));
            return;
        }
        printLine(QStringLiteral("error"), QStringLiteral("no word ") + wordName);
    }

    void BusyWithVoice(const QString& chatKey) {
        m_calls.Set(VoiceVideoCalls::kVoiceConnected, chatKey, {},
                    VoiceVideoCalls::kServiceRunning);
        CV2ChatManager::Install(&m_calls);
        printLine(QStringLiteral("busy"));
    }

    static QString LinksText(CWhisperView& view) {
        QStringList records;
        for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
            QStringList words;
            for (const chat::ActionLinkRange& range : link.ranges)
                words.append(range.word);
            records.append(QString::number(link.kind) + u':' + words.join(u','));
        }
        return records.join(u';');
    }

    // Tells what changed since the last look.
    void Look() {
        const bool loggedIn =
            CQuarrowMessengerApp::Instance().GetLoginState() == CQuarrowMessengerApp::kLoggedIn;
        if (loggedIn && !m_loggedIn)
            printLine(QStringLiteral("loggedin"), m_loginId);
        m_loggedIn = loggedIn;
        const QList<platform::PromptRequest> prompts = m_prompts.requests();
        for (; m_promptsTold < prompts.size(); ++m_promptsTold)
            printLine(QStringLiteral("prompt"), prompts[m_promptsTold].text);
        CWhisperView* view = View();
        if (!view)
            return;
        Tell(QStringLiteral("chat"), view->GetChatKey(), m_key);
        QStringList participants;
        view->GetParticipants(participants);
        Tell(QStringLiteral("participants"), participants.join(u' '), m_participants);
        Tell(QStringLiteral("output"), view->GetOutputView()->toPlainText(), m_output);
        Tell(QStringLiteral("links"), LinksText(*view), m_links);
    }

    static void Tell(const QString& word, const QString& now, QString& told) {
        if (now == told)
            return;
        told = now;
        printLine(word, now);
    }

    QString m_home;
    quint16 m_port;
    NoPasswords m_passwords;
    platform::ScriptedPrompt m_prompts;
    CClientSocketIOAgent& m_agent = CClientSocketIOAgent::Instance();
    LinkPacketHandler m_handler{m_agent};
    chatpeer::TrackedWhisperFrames m_frames;
    QPointer<CMainFrame> m_frame;
    QTimer m_look;
    QString m_loginId;
    bool m_loggedIn = false;
    qsizetype m_promptsTold = 0;
    QString m_key;
    QString m_participants;
    QString m_output;
    QString m_links;
    chattest::CallManagerDouble m_calls;
    TransferManagerServices m_transfers;
};

// Lines of standard input to the client; its end quits.
class StdinLines {
public:
    explicit StdinLines(PeerClient& client)
        : m_client(client), m_input(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&m_input, &QSocketNotifier::activated, [this] { Read(); });
    }

private:
    void Read() {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) {
            m_input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        m_pending.append(buffer, got);
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            if (!line.isEmpty())
                m_client.Carry(line);
        }
    }

    PeerClient& m_client;
    QSocketNotifier m_input;
    QByteArray m_pending;
};

}  // namespace

int main(int argc, char** argv) {
    // Never outlives the test that started it, even one that crashed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype home = arguments.indexOf(QStringLiteral("--home"));
    const qsizetype port = arguments.indexOf(QStringLiteral("--port"));
    bool portOk = false;
    const uint portNumber = port > 0 ? arguments.value(port + 1).toUInt(&portOk) : 0;
    if (home < 0 || arguments.value(home + 1).isEmpty() || !portOk || portNumber > 65535) {
        std::fputs("usage: tessaly_chat_peer_client --home DIR --port N\n", stderr);
        return 2;
    }
    PeerClient client(arguments[home + 1], static_cast<quint16>(portNumber));
    QString error;
    if (!client.Start(error)) {
        std::fprintf(stderr, "tessaly_chat_peer_client: %s\n", qPrintable(error));
        return 1;
    }
    StdinLines input(client);
    printLine(QStringLiteral("ready"));
    return app.exec();
}
