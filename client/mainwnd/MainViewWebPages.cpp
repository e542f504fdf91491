// The main view's outside browser windows (home, SMS and the pages other
// windows ask for) and its favourites menu.

#include <memory>
#include <optional>

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "client/mainwnd/BrowserWindows.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/popups/CFavoriteAddDlg.h"
#include "client/popups/CFavoriteAgent.h"
#include "client/popups/CFavoriteEditorDlg.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/MenuDefinitions.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/LeadingDecimal.h"
#include "platform/Cp949Codec.h"
#include "platform/Prompt.h"
#include "platform/UrlOpener.h"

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

// The body of a home page's POST. An empty text is no body at all: the page
// is asked for with a GET, as the alert links (which give no text) expect of
// pages that only answer GET.
std::optional<QByteArray> formBody(const QString& postData) {
    if (postData.isEmpty())
        return std::nullopt;
    return platform::Cp949Codec::encode(postData);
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
    request.postData = formBody(postData);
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
    request.postData = formBody(postData);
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
    // "SMS_HEIGT" is how the server configuration spells the key.
    OpenWebPage(address, leadingDecimal(configuration("SMS_WIDTH")),
                leadingDecimal(configuration("SMS_HEIGT")), false, true);
}

void CMainView::OnFavorite() {
    ShowFavoriteMenu();
}

void CMainView::ShowFavoriteMenu() {
    const QPoint cursor = QCursor::pos();
    QList<_tagFavoriteItem> favorites;
    CFavoriteAgent().GetItems(favorites);
    QStringList titles;
    QStringList addresses;
    for (const _tagFavoriteItem& favorite : favorites) {
        titles.append(favorite.m_strTitle);
        addresses.append(favorite.m_strUrl);
    }
    std::unique_ptr<QMenu> built(
        MenuDefinitions::Build(menuDefinitionOf(favoriteMenuItems(titles))));
    std::intptr_t chosen = 0;
    {
        CNewMenu menu;
        if (menu.LoadMenu(built.get()) != 1)
            return;
        // The menu object owns the built menu from here on and deletes it.
        built.release();
        if (QWidget* frame = window()) {
            frame->raise();
            frame->activateWindow();
        }
        chosen = menu.TrackPopupMenu(TPM_RETURNCMD, cursor, handle());
        menu.DestroyMenuData();
    }
    RunFavoriteCommand(chosen, addresses);
}

void CMainView::RunFavoriteCommand(std::intptr_t command, const QStringList& addresses) {
    if (command == static_cast<std::intptr_t>(client_command::AddFavorite)) {
        AddFavorite();
        return;
    }
    if (command == static_cast<std::intptr_t>(client_command::EditFavorites)) {
        CFavoriteEditorDlg editor(this);
        editor.exec();
        return;
    }
    if (command < 1 || command > addresses.size())
        return;
    const QString& address = addresses[static_cast<qsizetype>(command - 1)];
    // The user's own list, but a file could hold anything: only web pages
    // go to the desktop's browser.
    const std::optional<QUrl> url = webAddress(address);
    if (!url) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ WEB ] favourite not an http or https address, not opened: %1")
                .arg(address));
        return;
    }
    platform::UrlOpener::current().openUrl(*url);
}

void CMainView::AddFavorite() {
    CFavoriteAgent agent;
    CFavoriteAddDlg entry(this);
    entry.SetAddMode();
    entry.SetFavoriteAgent(&agent);
    if (entry.exec() != QDialog::Accepted)
        return;
    agent.Add(entry.GetTitle(), entry.GetUrl());
    agent.Save();
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = QStringLiteral("즐겨찾기가 추가되었습니다.");
    request.icon = platform::PromptIcon::Information;
    request.owner = this;
    platform::prompt().ask(request);
}
