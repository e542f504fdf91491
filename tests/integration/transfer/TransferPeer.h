#pragma once
// A headless client of the transfer layer, one per process as in the client:
// it runs the real transfer manager with itself as the owner window (the
// main view's part) and the windows that send notes and files, and it is
// steered by command lines. Everything that happens goes out as one line on
// standard output, flushed at once, so a test can wait for it.
//
// Commands (one per line):
//   note <recipient> <host> <port> direct|switched|stored <text>
//   file <recipient> <host> <port> direct|switched|stored <path>...
//   chatfile <recipient> <host> <port> direct|switched <number> <sequence>
//            <chat key> <path>   one file offered in a chat, as its chat sends it
//   chat-accept <sender> <number> <sequence> <chat key> <size>
//                           the chat of this side accepted that file; it
//                           goes to "chat/<number>-<sequence>.bin" under home
//   relay-join <n>          an incoming item waits at the relay under n
//   fetch                   fetch the items the relay keeps for this user
//   allow <id> yes|no       answer a consent question
//   quit                    log out and end
// Lines it writes:
//   listening <port>, sending <ownerdata> <id>, refused <ownerdata> <why>,
//   event <code> <ownerdata>, welcome <n> <ownerdata>, joining <id>,
//   receiving note|file <path>, stored <path>, progress <w> <l>,
//   received <path>, failed <path> <reason> (a chat file: its failure
//   code), ask note|file <id>,
//   allow-cancelled <id>, error <text>.
//
// Threads: every target of this class (the owner, the progress and the
// consent windows) lives on the main thread, which also reads the commands
// and writes the lines. The transfer threads reach it only through sent and
// posted window messages.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"

struct TransferPeerOptions {
    QString user;
    QString home;
    int p2pPort = 0;
    QString relayHost;
    int relayPort = 0;
    bool consentMode = false;
    int cipherWorkers = 0;  // the transfer workers; 0: one per core
};

class TransferPeer final : public QObject, public platform::MessageTarget {
public:
    explicit TransferPeer(const TransferPeerOptions& options);
    ~TransferPeer() override;

    // Logs in: the settings under the home folder, the manager with its
    // listener. False, with an "error" line, when the listener is not up.
    bool start();

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    static void Say(const QString& line);

private:
    class ItemWindow;
    class ConsentWindow;

    void ReadCommands();
    void RunCommand(const QString& line);
    void SendItem(bool file, const QStringList& words, const QString& rest);
    void SendChatFile(const QStringList& words);
    void AcceptChatFile(const QStringList& words);
    std::intptr_t OnChatFileArriving(std::intptr_t record);
    void Quit();

    ItemWindow* AddItemWindow(const QString& path, bool chatFile = false);
    std::intptr_t OnReceiving(bool file, std::intptr_t socket);
    std::intptr_t OnStoredItem(bool file, std::uintptr_t pathText, std::intptr_t socket);
    std::intptr_t OnAskConsent(bool file, std::intptr_t socket);

    TransferPeerOptions options_;
    platform::WindowRegistration registration_;
    QSocketNotifier input_;
    QByteArray pending_;
    std::intptr_t nextOwnerData_ = 1;
    bool quitting_ = false;
    std::vector<std::unique_ptr<ItemWindow>> items_;
    std::vector<std::unique_ptr<ConsentWindow>> consents_;
    // Chat files accepted and not yet arriving: "<sender> <number>
    // <sequence> <chat key>" and the size offered.
    std::map<QString, std::uint64_t> acceptedChatFiles_;
};
