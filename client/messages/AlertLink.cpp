#include "client/messages/AlertLink.h"

#include <QStringList>
#include <QUrl>

#include "core/LeadingDecimal.h"

namespace {

const QString kPortOpen = QStringLiteral("<PORT>");
const QString kPortClose = QStringLiteral("</PORT>");
const QString kSizeOpen = QStringLiteral("<S_INFO>");
const QString kSizeClose = QStringLiteral("</S_INFO>");
constexpr int kHighestPort = 65535;

// The text between the opening tag at the start and the first closing tag,
// and what follows that; false without a closing tag.
bool SplitTagged(const QString& link, const QString& open, const QString& close, QString& inner,
                 QString& rest) {
    const qsizetype end = link.indexOf(close, open.size());
    if (end < 0)
        return false;
    inner = link.mid(open.size(), end - open.size());
    rest = link.mid(end + close.size());
    return true;
}

AlertLink LocalPortLink(const QString& link) {
    AlertLink parsed;
    QString number;
    QString data;
    if (!SplitTagged(link, kPortOpen, kPortClose, number, data) || data.isEmpty())
        return parsed;
    const int port = leadingDecimal(number);
    if (port < 1 || port > kHighestPort)
        return parsed;
    parsed.form = AlertLink::Form::kLocalPort;
    parsed.port = port;
    parsed.data = data;
    return parsed;
}

AlertLink BrowserLink(AlertLink::Form form, const QString& address, int width, int height) {
    AlertLink parsed;
    if (!IsBrowsableAddress(address))
        return parsed;
    parsed.form = form;
    parsed.address = address;
    parsed.width = width;
    parsed.height = height;
    return parsed;
}

AlertLink SizedBrowserLink(const QString& link) {
    QString sizes;
    QString address;
    if (!SplitTagged(link, kSizeOpen, kSizeClose, sizes, address))
        return {};
    const QStringList parts = sizes.split(u':');
    if (parts.size() != 3)
        return BrowserLink(AlertLink::Form::kScreenBrowser, address, 0, 0);
    const AlertLink::Form form = parts[0] == u"0" ? AlertLink::Form::kFixedBrowser
                                                  : AlertLink::Form::kSizedBrowser;
    return BrowserLink(form, address, leadingDecimal(parts[1]), leadingDecimal(parts[2]));
}

}  // namespace

bool IsBrowsableAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

AlertLink ParseAlertLink(const QString& link) {
    if (link.startsWith(kPortOpen))
        return LocalPortLink(link);
    if (link.startsWith(kSizeOpen))
        return SizedBrowserLink(link);
    return BrowserLink(AlertLink::Form::kScreenBrowser, link, 0, 0);
}
