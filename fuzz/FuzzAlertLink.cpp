// Arbitrary alert links, as a server may send them: reading one must never
// read out of bounds, and what it reads must hold together: nothing for a
// link that cannot be followed, a port in range with its data for a
// local-port link, and only an http or https address taken from the end of
// the link for a browser link.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "client/messages/AlertLink.h"
#include "platform/Cp949Codec.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkLink(const QString& text) {
    const AlertLink link = ParseAlertLink(text);
    check(link.CanFollow() == (link.form != AlertLink::Form::kNone));
    switch (link.form) {
        case AlertLink::Form::kNone:
            check(link.port == 0 && link.data.isEmpty() && link.address.isEmpty());
            check(link.width == 0 && link.height == 0);
            break;
        case AlertLink::Form::kLocalPort:
            check(text.startsWith(QStringLiteral("<PORT>")));
            check(link.port >= 1 && link.port <= 65535);
            check(!link.data.isEmpty() && text.endsWith(link.data));
            check(text.contains(QStringLiteral("</PORT>") + link.data));
            check(link.address.isEmpty());
            break;
        case AlertLink::Form::kFixedBrowser:
        case AlertLink::Form::kSizedBrowser:
            check(text.startsWith(QStringLiteral("<S_INFO>")));
            [[fallthrough]];
        case AlertLink::Form::kScreenBrowser:
            check(IsBrowsableAddress(link.address));
            check(text.endsWith(link.address));
            check(link.port == 0 && link.data.isEmpty());
            break;
    }
    if (link.form == AlertLink::Form::kScreenBrowser && !text.startsWith(QStringLiteral("<S_INFO>")))
        check(link.address == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = platform::Cp949Codec::decode(bytes);
    checkLink(text);
    // The same text behind each tag, so the tagged forms are reached often.
    for (const char* tag : {"<PORT>", "<S_INFO>"})
        checkLink(QString::fromLatin1(tag) + text);
    return 0;
}
