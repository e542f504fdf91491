#pragma once
// The log lines (Qt's messages) that the code under test writes while a
// LogCapture lives, from any thread.

#include <mutex>

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform::test {

class LogCapture {
public:
    LogCapture() {
        {
            std::lock_guard guard(lock());
            lines().clear();
        }
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) {
                std::lock_guard guard(lock());
                lines().push_back(text);
            });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const QString& part) const {
        std::lock_guard guard(lock());
        for (const QString& line : lines()) {
            if (line.contains(part))
                return true;
        }
        return false;
    }

private:
    static std::mutex& lock() {
        static std::mutex instance;
        return instance;
    }
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }
    QtMessageHandler previous_;
};

}  // namespace platform::test
