#pragma once
// A server double's program run for a test: started with the arguments,
// killed at the end if it still runs; reads the lines it prints.
// One test thread.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/platform/TestThreads.h"

namespace serverdouble::test {

class DoubleProgram {
public:
    DoubleProgram(const QString& path, const QStringList& arguments) {
        process_.start(path, arguments);
    }
    ~DoubleProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(platform::test::kBoundMs);
        }
    }
    DoubleProgram(const DoubleProgram&) = delete;
    DoubleProgram& operator=(const DoubleProgram&) = delete;

    // The next line the program prints, or "" when none comes in time.
    QByteArray nextLine() {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(platform::test::kBoundMs))
                return {};
        }
        return process_.readLine().trimmed();
    }

    // The port of its "listening <port>" line; 0 when none came.
    quint16 port() {
        const QList<QByteArray> words = nextLine().split(' ');
        return words.size() == 2 && words[0] == "listening" ? words[1].toUShort() : 0;
    }

    bool endsNormally() {
        return process_.waitForFinished(platform::test::kBoundMs) &&
               process_.exitStatus() == QProcess::NormalExit;
    }

    QProcess& process() { return process_; }

private:
    QProcess process_;
};

}  // namespace serverdouble::test
