#include "client/chat/CImageBrowseFrame.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "client/chat/CImageBrowseView.h"

CImageBrowseFrame* CImageBrowseFrame::OpenImageBrowser(const QString& title, const QString& path,
                                                       QWidget* owner) {
    auto* frame = new CImageBrowseFrame();
    frame->SetImageInfo(title, path, 0, 0);
    QScreen* screen = owner ? owner->screen() : nullptr;
    frame->Create(screen ? screen : QGuiApplication::primaryScreen());
    return frame;
}

CImageBrowseFrame::CImageBrowseFrame()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new CImageBrowseView(this);
    layout->addWidget(m_view);
}

void CImageBrowseFrame::SetImageInfo(const QString& title, const QString& path, int width,
                                     int height) {
    m_title = title;
    m_path = path;
    m_nInitialWidth = width;
    m_nInitialHeight = height;
}

void CImageBrowseFrame::Create(QScreen* screen) {
    setWindowTitle(m_title);
    if (!m_view->LoadImage(m_path)) {
        // Nothing to show: the window goes away at once, without a word.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    PlaceOnScreen(screen);
    show();
}

void CImageBrowseFrame::PlaceOnScreen(QScreen* screen) {
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 0, 0);
    // What the window system adds around the client area, as far as it is
    // known before the window is first shown (a window manager may tell
    // only later).
    create();
    QSize borders(0, 0);
    if (const QWindow* window = windowHandle()) {
        const QMargins margins = window->frameMargins();
        borders = QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    }
    QSize window(m_nInitialWidth, m_nInitialHeight);
    if (window.isNull())
        window = m_view->GetImageSize() + borders;
    if (!area.isEmpty()) {
        window.setWidth(std::min(window.width(), area.width()));
        window.setHeight(std::min(window.height(), area.height()));
    }
    resize(window - borders);
    move(area.left() + (area.width() - window.width()) / 2,
         area.top() + (area.height() - window.height()) / 2);
}
