#include "client/browser/CFavoriteHtmlView.h"

#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include "client/browser/WebEngineBrowserWindows.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"

namespace {

// The names of the window's own function properties whose source is the
// page's, not the engine's native code. Descriptors are read, so no getter
// of the page runs.
const char kDeclaredFunctionsScript[] = R"JS(
(function () {
  var source = Function.prototype.toString;
  var native = /\{\s*\[native code\]\s*\}\s*$/;
  var names = [];
  Object.getOwnPropertyNames(window).forEach(function (name) {
    var d = Object.getOwnPropertyDescriptor(window, name);
    if (!d || typeof d.value !== 'function') return;
    try { if (native.test(source.call(d.value))) return; } catch (e) { return; }
    names.push(name);
  });
  return names;
})()
)JS";

// The call, with what it throws as text and null when it returns.
QString guardedCall(const QString& call) {
    return QStringLiteral(
               "(function () { try { %1; return null; } catch (e) { return String(e); } })()")
        .arg(call);
}

}  // namespace

CFavoriteHtmlView::CFavoriteHtmlView(QWidget* parent) : QWebEngineView(parent) {
    setContextMenuPolicy(Qt::NoContextMenu);
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    connect(this, &QWebEngineView::loadStarted, this, &CFavoriteHtmlView::OnLoadStarted);
    connect(this, &QWebEngineView::loadFinished, this, &CFavoriteHtmlView::OnLoadFinished);
}

CFavoriteHtmlView::~CFavoriteHtmlView() {
    m_alive.reset();
}

void CFavoriteHtmlView::NavigateUrl(const QString& address) {
    const QUrl url(address);
    OnLoadStarted();
    if (!WebEngineBrowserWindows::IsWebAddress(url)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CFavoriteHtmlView::NavigateUrl() - not a web address: ") +
            address);
        setHtml(QString());
        return;
    }
    load(url);
}

void CFavoriteHtmlView::OnLoadStarted() {
    ++m_load;
    m_ready = false;
    m_declared.clear();
}

void CFavoriteHtmlView::OnLoadFinished(bool ok) {
    if (!ok) {
        emit PageLoadEnded(false);
        return;
    }
    const quint64 load = m_load;
    const std::weak_ptr<bool> alive = m_alive;
    page()->runJavaScript(
        QString::fromLatin1(kDeclaredFunctionsScript), QWebEngineScript::MainWorld,
        [this, load, alive](const QVariant& names) {
            if (alive.expired() || load != m_load)
                return;
            m_declared = names.toStringList();
            m_ready = true;
            emit PageLoadEnded(true);
        });
}

bool CFavoriteHtmlView::RunScript(const QString& script) {
    if (!m_ready)
        return false;
    const quint64 load = m_load;
    const std::weak_ptr<bool> alive = m_alive;
    page()->runJavaScript(guardedCall(script), QWebEngineScript::MainWorld,
                          [this, load, alive](const QVariant& error) {
                              // A string only when the call threw; nothing
                              // when the view went first. A call that met
                              // the next page instead of its own is not
                              // that page's fault.
                              if (alive.expired() || load != m_load ||
                                  error.typeId() != QMetaType::QString)
                                  return;
                              ReportFailedCall(error.toString());
                          });
    return true;
}

void CFavoriteHtmlView::ReportFailedCall(const QString& error) {
    CLogFile::Instance().WriteText(
        QStringLiteral("[ ERROR ] CFavoriteHtmlView::CallScript() - the call failed: ") + error);
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = error;
    request.icon = platform::PromptIcon::Error;
    request.owner = this;
    platform::prompt().ask(request);
}
