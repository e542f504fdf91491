// A stand-in for the client's sibling programs in the sibling tests. The
// tests copy it into a program folder under each sibling's file name, so
// that it is, for the system, exactly that program.
//
// It reads its orders from "<its own path>.control", or from the file that
// "--control <file>" names (how a test starts one itself, without the
// client), one "key=value" a line, UTF-8:
//   log      file that gets one JSON object a line: {"start": [argv...],
//            "cwd": ..., "pid": ...} first, {"ready": <handle>} once its
//            window is listed, {"message": code, "wParam": ..., "lParam": ...,
//            "code": ..., "data": "<hex>"} for each message, {"exit": pid}
//            when it ends by itself
//   bus      the bus folder; with class and caption, the window to list
//   class, caption
//   quitOn   message codes, comma-separated, that make it take its window
//            off the bus and end (obeying the exit message); others are
//            recorded and answered with 0
//   quitOnData WM_COPYDATA codes (dwData), comma-separated, that make it end
//            the same way
// Without a caption it records its start and ends. It never lives longer
// than a minute, so none outlives a broken test for long.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTimer>

#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/WindowMessages.h"

namespace {

using namespace platform;

constexpr int kLifetimeMs = 60000;

QMap<QString, QString> readControl(const QString& path) {
    QMap<QString, QString> control;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return control;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            control.insert(QString::fromUtf8(line.left(equals)),
                           QString::fromUtf8(line.mid(equals + 1)));
    }
    return control;
}

class Recorder {
public:
    explicit Recorder(QString path) : path_(std::move(path)) {}
    void write(const QJsonObject& record) const {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
    }

private:
    QString path_;
};

class StubWindow final : public MessageTarget {
public:
    StubWindow(const Recorder& recorder, QSet<std::uint32_t> quitOn,
               QSet<std::uintptr_t> quitOnData)
        : recorder_(recorder), quitOn_(std::move(quitOn)), quitOnData_(std::move(quitOnData)) {}
    void setBus(ProgramBus* bus, WindowHandle handle) {
        bus_ = bus;
        handle_ = handle;
    }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        QJsonObject record{
            {"message", qint64(message)}, {"wParam", qint64(wParam)}, {"lParam", qint64(lParam)}};
        bool quit = quitOn_.contains(message);
        if (message == WM_COPYDATA) {
            if (const CopyData* data = copyDataFrom(lParam)) {
                record.insert("code", qint64(data->code));
                record.insert("data", QString::fromLatin1(data->data.toHex()));
                quit = quit || quitOnData_.contains(data->code);
            }
        }
        recorder_.write(record);
        if (quit) {
            bus_->removeWindow(handle_);
            QCoreApplication::exit(0);
        }
        return 0;
    }

private:
    const Recorder& recorder_;
    QSet<std::uint32_t> quitOn_;
    QSet<std::uintptr_t> quitOnData_;
    ProgramBus* bus_ = nullptr;
    WindowHandle handle_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString controlPath = QCoreApplication::applicationFilePath() + QStringLiteral(".control");
    if (args.size() >= 3 && args[1] == u"--control") {
        controlPath = args[2];
        args.remove(1, 2);
    }
    const QMap<QString, QString> control = readControl(controlPath);
    const Recorder recorder(control.value(QStringLiteral("log")));
    QJsonArray argvRecord;
    for (const QString& argument : args.mid(1))
        argvRecord.append(argument);
    recorder.write(QJsonObject{{"start", argvRecord},
                               {"cwd", QDir::currentPath()},
                               {"pid", QCoreApplication::applicationPid()}});

    const QString caption = control.value(QStringLiteral("caption"));
    if (caption.isEmpty())
        return 0;
    ProgramBus bus(control.value(QStringLiteral("bus")));
    if (!bus.isListening())
        return 2;
    QSet<std::uint32_t> quitOn;
    for (const QString& code :
         control.value(QStringLiteral("quitOn")).split(u',', Qt::SkipEmptyParts))
        quitOn.insert(code.toUInt());
    QSet<std::uintptr_t> quitOnData;
    for (const QString& code :
         control.value(QStringLiteral("quitOnData")).split(u',', Qt::SkipEmptyParts))
        quitOnData.insert(code.toULongLong());
    bus.acceptFromOtherPrograms({WM_CLOSE, WM_COPYDATA, WM_SYSCOMMAND, WM_USER + 629,
                                 WM_USER + 5412, WM_USER + 5414, WM_USER + 5415, WM_USER + 5416,
                                 WM_USER + 5417, WM_USER + 5424});
    StubWindow window(recorder, quitOn, quitOnData);
    WindowRegistration registration = MessageDispatcher::instance().registerTarget(window);
    window.setBus(&bus, registration.handle());
    bus.addWindow(registration.handle(), control.value(QStringLiteral("class")), caption);
    recorder.write(QJsonObject{{"ready", qint64(registration.handle().value())}});
    QTimer::singleShot(kLifetimeMs, &app, [] { QCoreApplication::exit(3); });
    const int result = app.exec();
    if (result == 0)
        recorder.write(QJsonObject{{"exit", QCoreApplication::applicationPid()}});
    return result;
}
