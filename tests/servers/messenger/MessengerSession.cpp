#include "tests/servers/messenger/MessengerSession.h"

#include <QTcpSocket>

#include "platform/Cp949Codec.h"
#include "tests/servers/messenger/DirectoryRows.h"
#include "tests/servers/messenger/MessengerListener.h"
#include "tests/servers/messenger/PassOn.h"
#include "tests/servers/messenger/SessionBook.h"
#include "tests/servers/messenger/SplitWriter.h"

namespace messengerserver {
namespace {

QString decoded(const QByteArray& bytes) {
    return platform::Cp949Codec::decode(bytes);
}

bool isBareWord(const QByteArrayList& packet, const char* word) {
    return packet.size() == 1 && packet[0] == word;
}

const QByteArrayList kBuddyEdits{"UserAdd",  "UserDel",  "UserMove",
                                 "GroupAdd", "GroupMod", "GroupDel"};

bool isDecimal(const QByteArray& text) {
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

MessengerSession::MessengerSession(QTcpSocket* socket, int index, MessengerListener& listener,
                                   const SessionSettings& settings)
    : socket_(socket),
      index_(index),
      listener_(listener),
      settings_(settings),
      writer_(new SplitWriter(*socket, settings.split, this)) {
    socket_->setParent(this);
    // Small pieces of a split write must leave at once, not wait for more.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    loginQuiet_.setSingleShot(true);
    connect(&loginQuiet_, &QTimer::timeout, this, [this] { checkLoginAnswer(true); });
    connect(socket_, &QTcpSocket::readyRead, this, &MessengerSession::readClient);
    connect(socket_, &QTcpSocket::disconnected, this, [this] { emit ended(this); });
    answerWords({"WhoRU?"});
    if (socket_->bytesAvailable() > 0)
        readClient();
}

void MessengerSession::answer(const QByteArray& bytes) {
    if (!settings_.silent)
        writer_->write(bytes);
}

void MessengerSession::sendScripted(const QByteArray& bytes) {
    writer_->write(bytes);
}

void MessengerSession::closeWhenWritten() {
    writer_->closeWhenWritten();
}

void MessengerSession::setWriteSplit(const WriteSplit& split) {
    writer_->setSplit(split);
}

void MessengerSession::answerWords(std::initializer_list<const char*> fields) {
    QByteArrayList packet;
    for (const char* field : fields)
        packet.append(field);
    answer(WirePacket::frame(packet));
}

// The bytes are recorded after they were acted on, so a test that has seen
// them also sees what they did, and what it sends next follows the answers.
void MessengerSession::readClient() {
    const QByteArray bytes = socket_->readAll();
    if (bytes.isEmpty())
        return;
    if (!settings_.silent)
        actOn(bytes);
    listener_.book().appendReceived(index_, bytes);
}

void MessengerSession::actOn(const QByteArray& bytes) {
    if (step_ == Step::Refused)
        return;
    if (step_ == Step::LoginAnswer) {
        loginAnswer_.append(bytes);
        checkLoginAnswer(false);
        return;
    }
    reader_.append(bytes);
    while (const std::optional<QByteArrayList> packet = reader_.next()) {
        if (step_ == Step::LoggedIn)
            handleRequest(*packet);
        else
            handleDownloadStep(*packet);
    }
}

const OrganisationUser* MessengerSession::userWithId(const QByteArray& id) const {
    const OrganisationUser* user = listener_.organisation().user(decoded(id));
    return user && platform::Cp949Codec::encode(user->id) == id ? user : nullptr;
}

// A good answer is taken as soon as it is complete. Any other answer may
// still be on its way, so it is judged only after the client went quiet.
void MessengerSession::checkLoginAnswer(bool clientWentQuiet) {
    QByteArray answer = loginAnswer_;
    bool prefixInPlace = true;
    if (settings_.httpPrefixExpected) {
        prefixInPlace = answer.startsWith(kHttpPrefix);
        answer.remove(0, prefixInPlace ? qstrlen(kHttpPrefix) : 0);
    }
    const qsizetype tab = answer.indexOf(kFieldEnd);
    const QByteArray id = tab < 0 ? answer : answer.left(tab);
    const OrganisationUser* user = prefixInPlace ? userWithId(id) : nullptr;
    if (user && tab >= 0 && answer.mid(tab + 1) == platform::Cp949Codec::encode(user->password)) {
        loginQuiet_.stop();
        acceptLogin(*user);
        return;
    }
    if (!clientWentQuiet) {
        loginQuiet_.start(kLoginAnswerQuietMs);
        return;
    }
    step_ = Step::Refused;
    answerWords({user ? "NoPassword" : "NoUser"});
}

void MessengerSession::acceptLogin(const OrganisationUser& user) {
    userId_ = user.id;
    listener_.book().setUser(index_, userId_, loginAnswer_.size());
    step_ = Step::PasswordPacket;
    answerWords({"Password"});
}

DirectoryRows MessengerSession::directoryRows() const {
    return DirectoryRows(listener_.organisation(), listener_.presence(), {userId_, address_});
}

// The client takes its own names from it.
void MessengerSession::answerOwnStatus() {
    if (const OrganisationUser* user = listener_.organisation().user(userId_))
        answer(WirePacket::frame(QStringList{QStringLiteral("Status"), user->name}));
}

void MessengerSession::handleDownloadStep(const QByteArrayList& packet) {
    const DirectoryRows rows = directoryRows();
    switch (step_) {
        case Step::PasswordPacket:
            if (packet.size() >= 2 && packet[0] == "Password") {
                address_ = decoded(packet[1]);
                step_ = Step::Gor;
                answerWords({"Welcome"});
            }
            break;
        case Step::Gor:
            if (isBareWord(packet, "GOR")) {
                step_ = Step::OrganizationRequest;
                answer(WirePacket::frame(QByteArrayList{
                    "OrganizationSize", QByteArray::number(rows.organisationSize())}));
            }
            break;
        case Step::OrganizationRequest:
            if (isBareWord(packet, "OrganizationRequest")) {
                step_ = Step::FavorateRequest;
                answer(rows.organisation(QStringLiteral("Organization")));
                answerWords({"OrganizationEnd"});
            }
            break;
        case Step::FavorateRequest:
            if (isBareWord(packet, "FavorateRequest")) {
                step_ = Step::MyFolderRequest;
                answer(rows.favourites(userId_));
                answerWords({"FavorateEnd"});
            }
            break;
        case Step::MyFolderRequest:
            if (isBareWord(packet, "MyFolderRequest")) {
                step_ = Step::ConfigRequest;
                answer(rows.myFolders(userId_));
                if (!settings_.myFolderEndWithheld)
                    answerWords({"MyFolderEnd"});
            }
            break;
        case Step::ConfigRequest:
            if (isBareWord(packet, "ConfigRequest")) {
                step_ = Step::Thanks;
                answer(rows.configuration());
                answerWords({"ConfigEnd"});
            }
            break;
        case Step::Thanks:
            if (isBareWord(packet, "Thanks")) {
                step_ = Step::Gul;
                answerWords({"GOREND"});
            }
            break;
        case Step::Gul:
            if (isBareWord(packet, "GUL")) {
                step_ = Step::LoggedIn;
                // Recorded before the client hears it, so that whatever the
                // client's answer sets off finds the session logged in.
                listener_.sessionLoggedIn(*this);
                answerWords({"HaveAGoodTime"});
                answerOwnStatus();
            }
            break;
        case Step::LoginAnswer:
        case Step::LoggedIn:
        case Step::Refused:
            break;
    }
}

void MessengerSession::handleRequest(const QByteArrayList& packet) {
    const QByteArray& command = packet[0];
    if (command == "UDT" && packet.size() >= 3) {
        // Only for the user's own session.
        if (decoded(packet[1]) == userId_) {
            const DirectoryRows rows = directoryRows();
            answer(rows.entry(QStringLiteral("Organization"), decoded(packet[2])));
        }
    } else if (command == "USR" && packet.size() >= 3) {
        answerUsr(packet);
    } else if (command == "USEARCH" && packet.size() >= 4) {
        answerSearch(packet);
    } else if (command == "Icon" && packet.size() >= 2) {
        const QByteArray& state = packet[1];
        if (state.size() == 1 && state[0] >= '0' && state[0] <= '5')
            listener_.presenceChanged(*this, state);
    } else if (command == "NickName" && packet.size() >= 3) {
        listener_.nicknameChanged(*this, packet[2]);
    } else if (command == "GMSG" && packet.size() >= 5) {
        listener_.fanOutGroupMessage(*this, packet);
    } else if (command == "Con") {
        answerWords({"nop"});
    } else if (kBuddyEdits.contains(command)) {
        listener_.applyBuddyEdit(*this, packet);
    } else if (const PassOnRule* rule = passOnRuleFor(packet)) {
        listener_.passOn(*this, *rule, packet);
    }
    // "APD" (the client holds the user in its lists) and the rest need no
    // answer; the book records them.
}

// "USR" id tag: a tag of "GRP", "GRP_MF" or "GRP" and a window asks for the
// department's children as "WOrganization" rows; a window alone asks for the
// entry and, for a department, its children as "UOrganization" rows. The
// closing word echoes the id and the tag as they came.
void MessengerSession::answerUsr(const QByteArrayList& packet) {
    const QString id = decoded(packet[1]);
    const QByteArray& tag = packet[2];
    const DirectoryRows rows = directoryRows();
    if (tag.startsWith("GRP")) {
        const QByteArray rest = tag.mid(3);
        if (!rest.isEmpty() && rest != "_MF" && !isDecimal(rest))
            return;
        answer(rows.children(QStringLiteral("WOrganization"), id));
    } else if (isDecimal(tag)) {
        answer(rows.entry(QStringLiteral("UOrganization"), id));
        if (listener_.organisation().department(id))
            answer(rows.children(QStringLiteral("UOrganization"), id));
    } else {
        return;
    }
    answer(WirePacket::frame(QByteArrayList{"OrganizationSubEnd", packet[1], tag}));
}

// "USEARCH" kind text window: kind 0 searches names, 1 department names.
void MessengerSession::answerSearch(const QByteArrayList& packet) {
    const DirectoryRows rows = directoryRows();
    if (packet[1] == "0" || packet[1] == "1") {
        const auto kind = packet[1] == "0" ? DirectoryRows::SearchKind::Name
                                           : DirectoryRows::SearchKind::Department;
        answer(rows.search(QStringLiteral("SOrganization"), kind, decoded(packet[2])));
    }
    const QByteArray end = WirePacket::frame(QByteArrayList{"OrganizationSearchEnd", packet[3]});
    if (settings_.searchEndWithheld)
        withheldSearchEnds_.append(end);
    else
        answer(end);
}

bool MessengerSession::sendWithheldSearchEnd() {
    if (withheldSearchEnds_.isEmpty())
        return false;
    sendScripted(withheldSearchEnds_.takeFirst());
    return true;
}

}  // namespace messengerserver
