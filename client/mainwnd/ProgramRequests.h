#pragma once
// The requests that this user's other programs send the main frame as
// WM_COPYDATA (the bus lets only programs of the same user reach it): the
// phone console, the address book, the file manager helper, the message-box
// program, the remote-control programs and outside programs that know the
// codes. Each code's payload is read and checked here, its action handed
// to the host, and its answer returned to the waiting sender.
//
// A payload is code page 949 text: the record's bytes up to the first zero
// byte. Every code that reads its text has a limit in bytes (RequestByteLimit);
// a longer text is refused whole (one log line, nothing done, the code's
// plain answer: 0 where the answer would tell the sender something), never
// cut. A text that does not fit its code's layout is ignored the same way,
// without a log line except for CD_REQUEST_CONNECT_RC.
//
// Fields bound for a server packet and user ids lose the packet framing
// characters (TAB, form feed, CR, LF), so no field can cut a packet short;
// an id left empty never becomes a recipient, and a request for one user
// that names nobody does nothing.
//
// Threads: user-interface thread only, while the sender waits; the record is
// read during the call and never kept.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include "client/compose/ComposeWindow.h"
#include "core/ClientMessages.h"
#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"

struct GroupMessageDownloadItem;

namespace program_request {

inline constexpr std::uintptr_t CD_REQUEST_CONNECT_RC = 1;
inline constexpr std::uintptr_t CD_REMOTE_CONTROL_ENDED = 3;
inline constexpr std::uintptr_t CD_READ_CHECK = 1625;
inline constexpr std::uintptr_t CD_SEND_FILE_WINDOW = 1626;
inline constexpr std::uintptr_t CD_SEND_MESSAGE_TO = 1627;
inline constexpr std::uintptr_t CD_SEND_FILE_TO = 1628;
inline constexpr std::uintptr_t CD_SEND_MESSAGE_WINDOW = 1629;
inline constexpr std::uintptr_t CD_SEND_FILE_WINDOW2 = 1630;
inline constexpr std::uintptr_t CD_GROUP_MESSAGE_DOWNLOAD = 1634;
inline constexpr std::uintptr_t CD_GROUP_MESSAGE_CANCEL = 1636;
inline constexpr std::uintptr_t CD_SEND_GROUP_MESSAGE_WINDOW = 1637;
// CD_STATUS_SUBSCRIBE (1638) is the core's, in ClientMessages.h.
inline constexpr std::uintptr_t CD_SEND_MESSAGE_USERS = 1639;
inline constexpr std::uintptr_t CD_SEND_FILE_USERS = 1640;
inline constexpr std::uintptr_t CD_GROUP_MESSAGE_USERS = 1641;
inline constexpr std::uintptr_t CD_OPEN_CALL_AGENT_PICKER = 1642;
inline constexpr std::uintptr_t CD_CLOSE_PICKER = 1643;
inline constexpr std::uintptr_t CD_START_WHISPER_USER = 1644;
inline constexpr std::uintptr_t CD_SEND_MESSAGE_USER = 1645;
inline constexpr std::uintptr_t CD_SEND_FILE_SPACE_LIST = 1646;
inline constexpr std::uintptr_t CD_WHISPER_COMMAND_17 = 1647;
inline constexpr std::uintptr_t CD_WHISPER_COMMAND_10 = 1648;
inline constexpr std::uintptr_t CD_ADD_TO_MY_LIST = 1650;
inline constexpr std::uintptr_t CD_OPEN_ADDRESS_BOOK_PICKER = 1664;
// The address book's own code for closing the picker; the same as 1643.
inline constexpr std::uintptr_t CD_CLOSE_ADDRESS_BOOK_PICKER = 1665;
inline constexpr std::uintptr_t CD_START_WHISPER_USERS = 1675;
inline constexpr std::uintptr_t CD_IS_LOGGED_IN_AS = 1676;
inline constexpr std::uintptr_t CD_LOGIN_AS = 1677;

// The chat commands of CD_WHISPER_COMMAND_17 and _10.
inline constexpr int kWhisperRemoteControl = 17;
inline constexpr int kWhisperVideoCall = 10;

// Byte limits of the texts (without the closing zero).
inline constexpr int kUserIdBytes = 255;
inline constexpr int kSpaceListBytes = 4095;
inline constexpr int kUserListBytes = 4095;
inline constexpr int kFileListBytes = 65535;
inline constexpr int kDownloadRecordsBytes = 65535;
inline constexpr int kCancelListBytes = 4095;
inline constexpr int kConnectRcBytes = 1023;
inline constexpr int kReadCheckBytes = 1023;
inline constexpr int kStatusSubscribeBytes = 511;
inline constexpr int kLoginAsBytes = 4095;

// The limit of the code's text; nullopt for a code whose payload is not
// read, and for a code that is not a request.
std::optional<int> RequestByteLimit(std::uintptr_t code);

}  // namespace program_request

// What the requests act on: the main frame, its session and its openers.
class ProgramRequestHost {
public:
    virtual ~ProgramRequestHost() = default;

    virtual int loginState() const = 0;
    virtual QString loggedInUserId() const = 0;
    // A value of the server's configuration; "" when absent.
    virtual QString serverValue(const QString& key) const = 0;

    // Server packets; nothing goes out while the session is not connected.
    virtual void sendRequestConnectRC(const QString& first, const QString& second,
                                      const QString& third) = 0;
    virtual void sendReadCheck(const QString& senderId, const QString& kind, const QString& itemKey,
                               const QString& readAt) = 0;
    virtual void setRemoteControlState(int state) = 0;
    virtual void requestGroupMessageDownload(const GroupMessageDownloadItem& request) = 0;
    virtual void cancelGroupMessageDownload(int requestKey) = 0;
    // `request` is CD_STATUS_SUBSCRIBE as checked: "<window>||<user id>";
    // the subscription's cookie, or 0.
    virtual std::intptr_t subscribeStatus(const platform::CopyData& request) = 0;

    // Windows.
    virtual void openSendFileWindow(const QString& forwardPath,
                                    const QString& tabSeparatedFiles) = 0;
    virtual void openSendMessageWindow(const QString& forwardPath,
                                       const QString& tabSeparatedFiles) = 0;
    // A note or file window addressed to the user, with no refusal.
    virtual void openComposeWindowForUser(ComposeWindow::Kind kind, const QString& userId) = 0;
    virtual void sendMessageToUsers(const QStringList& userIds) = 0;
    virtual void sendFileToUsers(const QStringList& userIds) = 0;
    virtual void sendGroupMessageToUsers(const QStringList& userIds, const QString& text,
                                         int number) = 0;
    virtual void sendGroupMessageWithFiles(const QStringList& paths) = 0;
    virtual void startWhisper(const QStringList& userIds) = 0;
    virtual void startWhisperCommand(const QStringList& userIds, int command) = 0;
    virtual void addUsersToMyListGroup(const QStringList& userIds) = 0;
    virtual void openCallAgentPicker(platform::WindowHandle requester) = 0;
    virtual void openLettanyPicker(platform::WindowHandle requester) = 0;
    virtual void closePicker() = 0;

    // Login: the frame's logout command, done when the call returns; the
    // values the next login uses; a login of the login page with message
    // boxes (which starts only while logged out).
    virtual void logout() = 0;
    virtual void setArgLogin(const QString& userId, const QString& password) = 0;
    virtual void setArgUrl(const QString& url) = 0;
    virtual void startLogin() = 0;
};

class ProgramRequests {
public:
    explicit ProgramRequests(ProgramRequestHost& host);

    // The answer to the sender; 0 for a null record and for codes that are
    // not requests. `sender` is the sender's window (wParam), used only by
    // the two picker requests.
    std::intptr_t OnCopyData(platform::WindowHandle sender, const platform::CopyData* request);

private:
    // The answer when it depends on the text.
    std::optional<std::intptr_t> Handle(std::uintptr_t code, platform::WindowHandle sender,
                                        const QString& text);
    // The codes that name one user, with the id as cleaned (not empty).
    void ForOneUser(std::uintptr_t code, const QString& userId);
    void OnRequestConnectRC(const QString& text);
    void OnReadCheck(const QString& text);
    void OnSendMessageWindow(const QString& text);
    void OnSendFileWindow2(const QString& text);
    void OnGroupMessageDownload(const QString& text);
    std::intptr_t OnStatusSubscribe(const QString& text);
    std::intptr_t OnIsLoggedInAs(const QString& text) const;
    void OnLoginAs(const QString& text);
    bool GroupMessagesAvailable() const;

    ProgramRequestHost& m_host;
};
