#pragma once
// The second client of the chat tests (tessaly_chat_peer_client) as a test
// or a benchmark drives it: started with its own home and the server's
// port, told commands on its standard input, read line by line from its
// output while the caller's event loop keeps running (ChatPeerClient.cpp
// lists the commands and the lines).

#include <csignal>
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

#include "tests/client/chat/helpers/ChatPeerTexts.h"

namespace chatpeer {

class PeerProcess {
public:
    static constexpr int kWaitMs = 30000;

    explicit PeerProcess(QString program, int waitMs = kWaitMs)
        : m_program(std::move(program)), m_waitMs(waitMs) {}
    ~PeerProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        Resume();
        m_process.write("quit\n");
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // True once the program has said "ready".
    bool Start(const QString& home, quint16 port) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(m_program, {QStringLiteral("--home"), home, QStringLiteral("--port"),
                                    QString::number(port)});
        return m_process.waitForStarted(m_waitMs) && WaitFor(u"ready").has_value();
    }

    void Say(const QString& line) { m_process.write((line + u'\n').toUtf8()); }

    // The rest of the newest line with this word once it satisfies `holds`.
    std::optional<QString> WaitFor(QStringView word,
                                   const std::function<bool(const QString&)>& holds = {}) {
        std::optional<QString> found;
        QTest::qWaitFor(
            [&] {
                ReadLines();
                const QString rest = m_latest.value(word.toString(), QStringLiteral("\x01"));
                if (rest != u"\x01" && (!holds || holds(rest)))
                    found = rest;
                return found.has_value() || m_process.state() == QProcess::NotRunning;
            },
            m_waitMs);
        return found;
    }
    bool OutputContains(const QString& text) {
        return WaitFor(u"output", [&](const QString& out) { return out.contains(text); })
            .has_value();
    }
    // The newest line with this word so far, without waiting.
    std::optional<QString> Latest(QStringView word) {
        ReadLines();
        const auto found = m_latest.constFind(word.toString());
        return found == m_latest.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    // Stops the program where it is (its sockets stay open, unanswered)
    // and lets it go on.
    bool Pause() { return Signal(SIGSTOP); }
    bool Resume() { return Signal(SIGCONT); }

private:
    void ReadLines() {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
            const qsizetype blank = line.indexOf(u' ');
            const QString word = blank < 0 ? line : line.left(blank);
            m_latest[word] = blank < 0 ? QString() : unescaped(line.mid(blank + 1));
        }
    }
    bool Signal(int signal) {
        const qint64 pid = m_process.processId();
        return pid > 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
    }

    QString m_program;
    int m_waitMs;
    QProcess m_process;
    QHash<QString, QString> m_latest;
};

}  // namespace chatpeer
