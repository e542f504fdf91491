#include "skin/SkinLinkAddress.h"

#include <QUrl>

#include "platform/UrlOpener.h"

namespace skin {

bool OpenLinkAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return false;
    return platform::UrlOpener::current().openUrl(url);
}

}  // namespace skin
