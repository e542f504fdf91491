// Feeds arbitrary bytes, as the code page 949 text of a popup message from a
// server or a peer, to the HTML static: its tags, attributes and entities are
// parsed and its words wrapped while it draws into an image of fixed size.
// Then the mouse moves over and clicks each link it found. Nothing may crash,
// each link has its address, and only http, https and mailto addresses reach
// the opener.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "fuzz/FuzzSupport.h"
#include "platform/Cp949Codec.h"
#include "platform/UrlOpener.h"
#include "skin/CXHTMLStatic.h"

namespace {

constexpr QSize kImageSize(240, 160);

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Made once and never destroyed: at exit, Qt's own globals may already be
// gone when a static application would be torn down.
void sendMouse(CXHTMLStatic& control, QEvent::Type type, QPoint position) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(position), control.mapToGlobal(QPointF(position)), button,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &event);
}

// Notes an address of any other scheme than http, https and mailto, which
// must never be handed on, and opens nothing.
class RefusingOpener final : public platform::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        const QString scheme = url.scheme().toLower();
        refused = refused || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                              scheme != QLatin1String("mailto"));
        return true;
    }
    bool refused = false;
};

}  // namespace

// The application lives to the end, so fontconfig's caches behind Qt's font
// database are still held at exit; they are not leaks of the control.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::OffscreenApplication();
    const QString text = platform::Cp949Codec::decode(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    static RefusingOpener opener;
    platform::UrlOpener::setCurrent(&opener);
    CXHTMLStatic control;
    control.resize(kImageSize);
    control.setAttribute(Qt::WA_DontShowOnScreen);
    control.show();
    control.SetWindowText(text);

    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    control.render(&image);

    check(control.GetLinkRects().size() == control.GetLinkUrls().size());
    for (const QRect& link : control.GetLinkRects()) {
        const QPoint inside = link.center();
        sendMouse(control, QEvent::MouseMove, inside);
        sendMouse(control, QEvent::MouseButtonPress, inside);
        sendMouse(control, QEvent::MouseButtonRelease, inside);
        check(!opener.refused);
    }
    sendMouse(control, QEvent::MouseMove, QPoint(-1, -1));
    return 0;
}
