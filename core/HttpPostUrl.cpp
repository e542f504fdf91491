#include "core/HttpPostUrl.h"

#include <QList>
#include <QStringList>

#include "platform/Cp949Codec.h"
#include "platform/HttpClient.h"

namespace {

constexpr int kStatusOk = 200;
constexpr quint16 kHttpPort = 80;
constexpr quint16 kHttpsPort = 443;
constexpr int kMaxPort = 65535;

std::optional<quint16> parsePort(const QString& text) {
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > kMaxPort)
        return std::nullopt;
    return static_cast<quint16>(port);
}

QList<QByteArray> formHeaders(const HttpPostAddress& address, qsizetype bodyLength) {
    return {
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
        "application/vnd.ms-excel, application/msword, application/vnd.ms-powerpoint, */*",
        "Accept-Language: en-us",
        "Accept-Encoding: gzip, deflate",
        "User-Agent: Mozilla/4.0",
        "Content-Length: " + QByteArray::number(bodyLength),
        "Host: " + address.host.toUtf8(),
        "Content-Type: application/x-www-form-urlencoded",
    };
}

QString nonEmptyLines(const QString& answer) {
    QString lines;
    for (QString line : answer.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines += line + QStringLiteral("\r\n");
    }
    return lines;
}

}  // namespace

std::optional<HttpPostAddress> SplitHttpPostAddress(const QString& url) {
    HttpPostAddress address;
    if (url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        address.scheme = QStringLiteral("http");
    else if (url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        address.scheme = QStringLiteral("https");
    else
        return std::nullopt;

    const qsizetype hostStart = address.scheme.size() + 3;
    const qsizetype slash = url.indexOf(u'/', hostStart);
    if (slash < 0)
        return std::nullopt;
    address.host = url.mid(hostStart, slash - hostStart);
    address.path = url.mid(slash);

    const qsizetype colon = address.host.indexOf(u':');
    if (colon > 0 && colon < address.host.size() - 1) {
        const std::optional<quint16> port = parsePort(address.host.mid(colon + 1));
        if (!port)
            return std::nullopt;
        address.port = *port;
        address.host.truncate(colon);
    } else {
        address.port = address.scheme == QStringLiteral("https") ? kHttpsPort : kHttpPort;
    }
    if (address.host.isEmpty() || address.path.isEmpty())
        return std::nullopt;
    return address;
}

QByteArray HttpPostBody(const QString& url, const QString& formData) {
    QString body = formData;
    const qsizetype question = url.indexOf(u'?');
    if (question >= 0) {
        const QString query = url.mid(question + 1);
        const bool joined = query.endsWith(u'&') || formData.startsWith(u'&');
        body = query + (joined ? QString() : QStringLiteral("&")) + formData;
    }
    if (body.isEmpty())
        body = QStringLiteral(" ");
    return platform::Cp949Codec::encode(body);
}

bool HttpPostUrl(const QString& url, const QString& formData, QString& response,
                 [[maybe_unused]] const QString& encode, int connectTimeoutMs, int idleTimeoutMs) {
    const std::optional<HttpPostAddress> address = SplitHttpPostAddress(url);
    if (!address)
        return false;

    platform::HttpRequest request;
    request.method = platform::HttpRequest::Method::Post;
    request.url = QStringLiteral("%1://%2:%3%4")
                      .arg(address->scheme, address->host)
                      .arg(address->port)
                      .arg(address->path);
    request.body = HttpPostBody(url, formData);
    request.headers = formHeaders(*address, request.body.size());
    request.acceptEncoding = true;
    request.connectTimeoutMs = connectTimeoutMs;
    request.idleTimeoutMs = idleTimeoutMs;

    QByteArray answer;
    const platform::HttpResult result = platform::HttpClient::fetch(request, answer);
    if (!result.transferred || result.status != kStatusOk)
        return false;
    response = nonEmptyLines(platform::Cp949Codec::decode(answer));
    return true;
}
