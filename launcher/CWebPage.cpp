#include "launcher/CWebPage.h"

#include "core/HttpPostUrl.h"

bool CWebPage::Post(const QString& url, const QString& formData, QString& reply,
                    const QString& encode, int connectTimeoutMs) {
    return HttpPostUrl(url, formData, reply, encode, connectTimeoutMs);
}
