#include "platform/ui/WindowAdapter.h"

#include <algorithm>

#include <QMutex>
#include <QWidget>
#include <QWindow>

#include "platform/ProgramBus.h"

namespace platform {
namespace {

QMutex& adaptersLock() {
    static QMutex lock;
    return lock;
}

// Guarded by adaptersLock().
std::vector<WindowAdapter*>& liveAdapters() {
    static std::vector<WindowAdapter*> adapters;
    return adapters;
}

}  // namespace

WindowAdapter::WindowAdapter(QWidget& window, MessageTarget& target, QString className,
                             ProgramBus* bus)
    : bus_(bus) {
    attach(window, target, className, window.windowTitle());
    connect(&window, &QWidget::windowTitleChanged, this, &WindowAdapter::setCaption);
}

WindowAdapter::WindowAdapter(QWindow& window, MessageTarget& target, QString className,
                             ProgramBus* bus)
    : bus_(bus) {
    attach(window, target, className, window.title());
    connect(&window, &QWindow::windowTitleChanged, this, &WindowAdapter::setCaption);
}

WindowAdapter::~WindowAdapter() {
    release();
}

void WindowAdapter::attach(QObject& window, MessageTarget& target, const QString& className,
                           const QString& caption) {
    registration_ = MessageDispatcher::instance().registerTarget(target);
    if (bus_ && registration_.handle())
        bus_->addWindow(registration_.handle(), className, caption);
    if (registration_.handle()) {
        window_ = &window;
        className_ = className;
        QMutexLocker locker(&adaptersLock());
        liveAdapters().push_back(this);
    }
    connect(&window, &QObject::destroyed, this, &WindowAdapter::release);
}

void WindowAdapter::setCaption(const QString& caption) {
    if (bus_ && registration_.handle())
        bus_->setCaption(registration_.handle(), caption);
}

void WindowAdapter::release() {
    const WindowHandle handle = registration_.handle();
    if (handle.isNull())
        return;
    if (bus_)
        bus_->removeWindow(handle);
    {
        QMutexLocker locker(&adaptersLock());
        std::erase(liveAdapters(), this);
    }
    registration_.reset();
}

std::vector<WindowAdapter::AdaptedWindow> WindowAdapter::adaptedWindows() {
    QMutexLocker locker(&adaptersLock());
    std::vector<AdaptedWindow> windows;
    windows.reserve(liveAdapters().size());
    for (const WindowAdapter* adapter : liveAdapters())
        windows.push_back(
            {adapter->handle(), QPointer<QObject>(adapter->window_), adapter->className_});
    return windows;
}

WindowHandle WindowAdapter::findByClass(const QString& className) {
    QMutexLocker locker(&adaptersLock());
    for (const WindowAdapter* adapter : liveAdapters()) {
        if (adapter->className_ == className)
            return adapter->handle();
    }
    return {};
}

}  // namespace platform
