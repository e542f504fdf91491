// The main view's outside browser windows (home, SMS and the pages other
// windows ask for) and its favourites menu.

#include <QGuiApplication>
#include <QScreen>

#include "client/mainwnd/BrowserWindows.h"
#include "client/mainwnd/CMainView.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/LeadingDecimal.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr int kHomePageWidth = 800;
constexpr int kHomePageHeight = 600;

// An address from the server configuration, a page or the user, as a URL
// that may be shown: http and https only, so a script, a local file or a
// program handler named in the text is never opened.
std::optional<QUrl> webAddress(const QString& text) {
    const QUrl url(text.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    return url;
}

QString configuration(const char* key) {
    return CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(key));
}

// A value put into an address template, encoded so that it stays one value.
QString encodedValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QRect centredOnPrimaryScreen(int width, int height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    // Integer division rounds toward zero, also for a window wider than the screen.
    return QRect(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2,
                 width, height);
}

}  // namespace

bool CMainView::OpenBrowserWindow(const QString& address, BrowserWindowRequest request) {
    const std::optional<QUrl> url = webAddress(address);
    if (!url) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ WEB ] not an http or https address, not opened: %1").arg(address));
        return false;
    }
    BrowserWindows* windows = m_collaborators.browserWindows;
    if (!windows) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ WEB ] no browser windows in this program, not opened: %1")
                .arg(url->toString()));
        return false;
    }
    request.url = *url;
    return windows->Open(request);
}

void CMainView::OpenWebPage(const QString& url, int width, int height, bool refresh, bool visible) {
    BrowserWindowRequest request;
    request.geometry = centredOnPrimaryScreen(width, height);
    request.maximised = width == 0 && height == 0;
    request.refresh = refresh;
    request.visible = visible;
    request.barsOff = true;
    request.resizable = false;
    OpenBrowserWindow(url, request);
}

void CMainView::OpenWebPageAt(const QString& url, int left, int top, int width, int height,
                              bool refresh) {
    BrowserWindowRequest request;
    request.geometry = QRect(left, top, width, height);
    request.maximised = width == 0 && height == 0;
    request.refresh = refresh;
    request.barsOff = true;
    request.resizable = false;
    OpenBrowserWindow(url, request);
}

void CMainView::OpenHomePage(const QString& url, const QString& postData, bool maximized, int width,
                             int height, bool refresh, bool visible) {
    if (url.isEmpty())
        return;
    BrowserWindowRequest request;
    request.postData = platform::Cp949Codec::encode(postData);
    request.geometry = QRect(0, 0, width, height);
    request.keepOwnPosition = !maximized;
    request.maximised = maximized;
    request.refresh = refresh;
    request.visible = visible;
    OpenBrowserWindow(url, request);
}

void CMainView::OpenHomePageAt(const QString& url, const QString& postData, bool maximized,
                               int left, int top, int width, int height, bool refresh) {
    if (url.isEmpty())
        return;
    BrowserWindowRequest request;
    request.postData = platform::Cp949Codec::encode(postData);
    request.geometry = QRect(left, top, width, height);
    request.maximised = maximized;
    request.refresh = refresh;
    OpenBrowserWindow(url, request);
}

void CMainView::OpenHomePageCommand(const QString& url, const QString& postData, int width,
                                    int height, bool refresh) {
    OpenHomePage(url, postData, false, width, height, refresh, true);
}

void CMainView::OnHome() {
    const QString home = configuration("HOME");
    if (home.isEmpty())
        return;
    BrowserWindowRequest request;
    request.geometry = QRect(0, 0, kHomePageWidth, kHomePageHeight);
    request.keepOwnPosition = true;
    OpenBrowserWindow(home, request);
}

void CMainView::OpenSmsPage(int type, const QStringList& recipients) {
    if (configuration("USE_SMS") != u"Y")
        return;
    QString address = configuration("SMS_URL");
    address.replace(QStringLiteral("<SENDER_ID>"), encodedValue(CMyInfo_::GetUserId()));
    address.replace(QStringLiteral("<RECEIVER_ID>"),
                    encodedValue(recipients.isEmpty() ? QString() : recipients.constFirst()));
    address.replace(QStringLiteral("<TYPE>"), QString::number(type));
    // The configuration's own key is spelled so.
    OpenWebPage(address, leadingDecimal(configuration("SMS_WIDTH")),
                leadingDecimal(configuration("SMS_HEIGT")), false, true);
}
