// Another program of the same user asking the client for something, for the
// tests of the requests of other programs: it joins the bus in the given
// folder with an endpoint of its own, finds the client's main window by its
// class, sends it one WM_COPYDATA and prints the answer.
//
//   tessaly_program_request_sender --bus <folder> --code <n>
//       [--hex <payload bytes in hex> | --text <UTF-8 text>] [--zero]
//       [--wparam <n>] [--class <window class>]
//
// --text is sent as code page 949, --zero adds the closing zero byte that
// some senders include. It prints "answer <n>" and exits with 0; with 1 when
// no window of the class is found, 2 when the call fails or times out, 3 for
// bad arguments.
#include <cstdio>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "platform/Cp949Codec.h"
#include "platform/ProgramBus.h"
#include "platform/WindowMessages.h"

namespace {

constexpr int kFound = 0;
constexpr int kNoWindow = 1;
constexpr int kCallFailed = 2;
constexpr int kBadArguments = 3;

struct Options {
    QString bus;
    QString windowClass = QStringLiteral("Tessaly_MainWnd");
    std::uintptr_t code = 0;
    std::uintptr_t wParam = 0;
    QByteArray payload;
    bool valid = false;
};

Options parse(const QStringList& args) {
    Options options;
    bool codeGiven = false;
    for (qsizetype at = 1; at < args.size(); ++at) {
        const QString& name = args[at];
        if (name == u"--zero") {
            options.payload.append('\0');
            continue;
        }
        if (at + 1 >= args.size())
            return options;
        const QString value = args[++at];
        bool ok = true;
        if (name == u"--bus") {
            options.bus = value;
        } else if (name == u"--class") {
            options.windowClass = value;
        } else if (name == u"--code") {
            options.code = value.toULongLong(&ok);
            codeGiven = ok;
        } else if (name == u"--wparam") {
            options.wParam = value.toULongLong(&ok);
        } else if (name == u"--hex") {
            options.payload.append(QByteArray::fromHex(value.toLatin1()));
        } else if (name == u"--text") {
            options.payload.append(platform::Cp949Codec::encode(value));
        } else {
            ok = false;
        }
        if (!ok)
            return options;
    }
    options.valid = codeGiven && !options.bus.isEmpty();
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    if (!options.valid) {
        std::fprintf(stderr,
                     "usage: --bus <folder> --code <n> [--hex <bytes> | --text <text>] "
                     "[--zero] [--wparam <n>] [--class <name>]\n");
        return kBadArguments;
    }
    platform::ProgramBus bus(options.bus,
                             QStringLiteral("sender-%1").arg(QCoreApplication::applicationPid()));
    platform::WindowQuery query;
    query.className = options.windowClass;
    const std::optional<platform::BusAddress> window = bus.findWindow(query);
    if (!window) {
        std::fprintf(stderr, "no window of class %s\n", qPrintable(options.windowClass));
        return kNoWindow;
    }
    const platform::CopyData record{options.code, options.payload};
    const std::optional<std::intptr_t> answer =
        bus.send(*window, platform::WM_COPYDATA, options.wParam, 0, &record);
    if (!answer) {
        std::fprintf(stderr, "the call failed\n");
        return kCallFailed;
    }
    std::printf("answer %lld\n", static_cast<long long>(*answer));
    return kFound;
}
