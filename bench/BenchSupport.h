#pragma once
// What the benches share: the one Qt application of the bench process, rates
// in MB/s (10^6 bytes per second), the median of passes and the size of the
// transfer comparisons.
// The bench's main thread.

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtGlobal>

namespace bench {

inline QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "tessaly_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

// The widgets need a QApplication: one on the offscreen platform unless the
// caller chose a platform. Null when another benchmark made a core
// application first. Never destroyed: it must outlive every static that Qt
// tears down.
inline QApplication* WidgetApplication() {
    static int argc = 1;
    static char name[] = "tessaly_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

inline double MegabytesPerSecond(qint64 bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0;
}

inline double SecondsOf(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The middle of the passes: what one takes, not thrown by the odd one a
// busy machine slowed down. Needs at least one value.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// TESSALY_BENCH_TRANSFER_MIB runs a shorter comparison; a gigabyte by default.
inline qint64 TransferBytes() {
    bool ok = false;
    const qint64 mebibytes = qEnvironmentVariableIntValue("TESSALY_BENCH_TRANSFER_MIB", &ok);
    return (ok && mebibytes > 0 ? mebibytes : 1024) << 20;
}

// How far a process's resident memory rose above where it stood when the
// object was made: the kernel's high-water mark is reset at construction.
// This process by default, or another of the same user by its id.
class PeakResidentMemory {
public:
    explicit PeakResidentMemory(qint64 pid = 0)
        : folder_(pid > 0 ? QStringLiteral("/proc/%1/").arg(pid) : QStringLiteral("/proc/self/")) {
        QFile reset(folder_ + QStringLiteral("clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        startKib_ = statusKib("VmRSS:");
    }
    double megabytesAbove() const { return double(statusKib("VmHWM:") - startKib_) * 1024 / 1e6; }
    double mebibytesAbove() const { return double(statusKib("VmHWM:") - startKib_) / 1024; }

private:
    qint64 statusKib(const QByteArray& key) const {
        QFile status(folder_ + QStringLiteral("status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

    QString folder_;
    qint64 startKib_ = 0;
};

}  // namespace bench
