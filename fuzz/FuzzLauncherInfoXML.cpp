// Feeds arbitrary bytes to the reader of the installation's description as
// the content of "Launcher.xml", from memory. A description that loads must
// be one Launcher can run with, and reading the same bytes again must give
// the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "launcher/CLauncherInfoXML.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CLauncherInfoXML reader;
    const bool loaded = reader.LoadFromBytes(bytes);
    const _tagLauncherInfo info = reader.GetInfo();
    if (loaded) {
        check(CLauncherInfoXML::IsValid(info));
        check(!info.appName.isEmpty() && !info.executeFile.isEmpty());
        check(info.width > 0 && info.height > 0);
        check(info.progressWidth > 0 && info.progressWidth <= info.width);
        check(info.progressLeft >= 0 && info.progressLeft <= info.width);
        check(info.progressTop >= 0 && info.progressTop <= info.height);
    }
    CLauncherInfoXML again;
    check(again.LoadFromBytes(bytes) == loaded);
    check(again.GetInfo() == info);
    return 0;
}
