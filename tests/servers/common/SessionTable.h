#pragma once
// Listens for a server double and keeps its open sessions by number: each
// accepted connection is numbered in the book, made a session by the
// double's listener and kept until it ends; an ended session is marked
// closed in the book and deleted.
//
// Session needs index(), sendScripted(bytes), closeWhenWritten() and an
// ended(Session*) signal; Book needs add() and setClosed(index).
// Lives on the server thread as a part of the double's listener (the owner),
// whose thread it shares; no locks (the book has its own).

#include <functional>
#include <utility>

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

namespace serverdouble {

inline constexpr int kAllSessions = -1;

template <typename Session, typename Book>
class SessionTable {
public:
    using MakeSession = std::function<Session*(QTcpSocket* socket, int index)>;
    // Runs for an ended session before the book marks it closed.
    using SessionEnding = std::function<void(Session& session)>;

    // The listening socket and the sessions are children of `owner`, so they
    // follow it to its thread.
    SessionTable(QObject& owner, Book& book, MakeSession make, SessionEnding ending)
        : owner_(owner),
          book_(book),
          make_(std::move(make)),
          ending_(std::move(ending)),
          server_(new QTcpServer(&owner)) {
        QObject::connect(server_, &QTcpServer::newConnection, &owner_, [this] { accept(); });
    }
    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;

    bool listen(const QHostAddress& address, quint16 port, QString* error) {
        if (server_->listen(address, port))
            return true;
        if (error)
            *error = server_->errorString();
        return false;
    }

    quint16 port() const { return server_->serverPort(); }

    // Clients that reach a server on a web port put an HTTP request line in
    // front of what they send.
    bool onWebPort() const { return port() == 80 || port() == 8080; }

    // Stops listening and drops every connection at once.
    void closeAll() {
        server_->close();
        const QList<Session*> open = sessions_.values();
        sessions_.clear();
        for (Session* session : open) {
            book_.setClosed(session->index());
            delete session;
        }
    }

    // nullptr when the session is not open.
    Session* find(int index) const { return sessions_.value(index); }
    const QHash<int, Session*>& open() const { return sessions_; }

    // Calls `call` with the session, or with every open one for
    // kAllSessions; a session that is not open is left out.
    template <typename Call>
    void forSessions(int index, Call call) const {
        if (index == kAllSessions) {
            for (Session* session : std::as_const(sessions_))
                call(*session);
        } else if (Session* session = find(index)) {
            call(*session);
        }
    }

    // These return false when the session is not open.
    bool sendScripted(int index, const QByteArray& bytes) {
        Session* session = find(index);
        if (!session)
            return false;
        session->sendScripted(bytes);
        return true;
    }

    bool closeWhenWritten(int index) {
        Session* session = find(index);
        if (!session)
            return false;
        session->closeWhenWritten();
        return true;
    }

private:
    void accept() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            const int index = book_.add();
            Session* session = make_(socket, index);
            session->setParent(&owner_);
            sessions_.insert(index, session);
            QObject::connect(session, &Session::ended, &owner_,
                             [this](Session* ended) { end(ended); });
        }
    }

    void end(Session* session) {
        if (!sessions_.remove(session->index()))
            return;
        ending_(*session);
        book_.setClosed(session->index());
        session->deleteLater();
    }

    QObject& owner_;
    Book& book_;
    MakeSession make_;
    SessionEnding ending_;
    QTcpServer* server_;
    QHash<int, Session*> sessions_;  // the open ones
};

}  // namespace serverdouble
