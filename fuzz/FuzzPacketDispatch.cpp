// Dispatch of arbitrary packets against the directory: whatever the server
// sends after login, in whatever order, dispatch and the directory neither
// crash nor lose their shape. The input is a stream of packets in the wire's
// framing (TAB ends a field, form feed a packet), fields in code page 949.
#include <cstddef>
#include <cstdint>

#include <QCoreApplication>
#include <QStringList>

#include "core/CDBEmulator.h"
#include "core/IncomingPacketDispatcher.h"
#include "platform/Cp949Codec.h"

namespace {

// No windows, no link: every message goes nowhere, every fetch fails at once.
struct NoEnvironment : DispatchEnvironment {
    Targets targets() override { return {}; }
    void onOrganizationEnd() override {}
    void onFavorateEnd() override {}
    void completeLogin() override {}
    platform::WindowHandle findOwnWindowByTitle(const QString&) override { return {}; }
    platform::WindowHandle findWindowByTitle(const QString&) override { return {}; }
    QString sentItemsFolder(const QString&) override { return {}; }
};

QList<_tagServerPacket> packetsOf(const QByteArray& stream) {
    QList<_tagServerPacket> packets;
    for (const QByteArray& raw : stream.split('\f')) {
        _tagServerPacket packet;
        packet.socketKind = kMessengerServerSocketKind;
        const QList<QByteArray> fields = raw.split('\t');
        packet.command = platform::Cp949Codec::decode(fields.front());
        for (qsizetype i = 1; i < fields.size(); ++i)
            packet.parameters.push_back(platform::Cp949Codec::decode(fields[i]));
        packets.push_back(packet);
    }
    return packets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "FuzzPacketDispatch";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static NoEnvironment environment;
    static IncomingPacketDispatcher dispatcher(environment);

    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CDBEmulator& directory = CDBEmulator::Instance();
    // A few known rows, so changes find something to change.
    directory.AddOrganization("kim", "D01", "", "1", "김철수#과장", "1", "13", "철수");
    directory.AddOrganization("D01", "0", "", "6", "개발팀", "1", "", "");
    directory.AddMyFolder("kim", "F1", "친구", "1");
    for (const _tagServerPacket& packet : packetsOf(stream))
        dispatcher.Process_FromRSB(packet);
    _tagTreeData entry;
    if (directory.GetUserInfoAtOrganization("kim", entry) && entry.strID != "kim")
        __builtin_trap();  // a lookup must give the entry it was asked for
    directory.Clear();
    return 0;
}
