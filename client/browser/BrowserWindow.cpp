#include "client/browser/BrowserWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

BrowserWindow::BrowserWindow(const BrowserWindowRequest& request)
    : m_view(new QWebEngineView(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (request.topmost)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    setCentralWidget(m_view);
    // A page's link to another kind of address (a mail, a program's own
    // scheme) is not handed to the desktop: these windows show web pages only.
    m_view->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    // A page that closes its window (a "close" button of its own) closes this one.
    connect(m_view->page(), &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    if (!request.barsOff)
        BuildBars();
    connect(m_view, &QWebEngineView::titleChanged, this, &QWidget::setWindowTitle);
    Place(request);
    m_view->load(HttpRequestOf(request));
}

QWebEngineHttpRequest BrowserWindow::HttpRequestOf(const BrowserWindowRequest& request) {
    QWebEngineHttpRequest http(request.url);
    if (request.postData) {
        http.setMethod(QWebEngineHttpRequest::Post);
        http.setPostData(*request.postData);
    }
    http.setHeader(kContentTypeHeader, kFormContentType);
    if (request.refresh) {
        http.setHeader("Cache-Control", "no-cache");
        http.setHeader("Pragma", "no-cache");
    }
    return http;
}

void BrowserWindow::BuildBars() {
    QToolBar* bar = addToolBar(QString());
    bar->setMovable(false);
    bar->addAction(m_view->pageAction(QWebEnginePage::Back));
    bar->addAction(m_view->pageAction(QWebEnginePage::Forward));
    bar->addAction(m_view->pageAction(QWebEnginePage::Reload));
    bar->addAction(m_view->pageAction(QWebEnginePage::Stop));
    m_address = new QLineEdit(bar);
    m_address->setReadOnly(true);
    bar->addWidget(m_address);
    connect(m_view, &QWebEngineView::urlChanged, m_address,
            [this](const QUrl& url) { m_address->setText(url.toDisplayString()); });
    connect(m_view->page(), &QWebEnginePage::linkHovered, statusBar(),
            [this](const QString& link) { statusBar()->showMessage(link); });
}

void BrowserWindow::Place(const BrowserWindowRequest& request) {
    const QSize size = request.geometry.size();
    if (request.maximised) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    if (!request.keepOwnPosition)
        move(request.geometry.topLeft());
    if (size.width() <= 0 || size.height() <= 0)
        return;
    if (request.resizable)
        resize(size);
    else
        setFixedSize(size);
}
