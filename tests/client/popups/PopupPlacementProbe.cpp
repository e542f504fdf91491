// A program that shows one toast popup through the popup factory on the
// display it is given and prints where the window system put it, so a test
// can check the placement on a real X server: "placed <x> <y> <width>
// <height> <screen width> <screen height>". Exit status 1 when no popup was
// shown.

#include <cstdio>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "client/popups/CPopupWndFactory.h"
#include "core/CEnviromentInfo_.h"

namespace {

class ProbePopup final : public CPopupWnd {
public:
    using CPopupWnd::CPopupWnd;

protected:
    bool OnStatusTextClick() override { return false; }
    void OnCloseAreaClick(bool) override {}
    void OnPopupClosing() override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir settings;
    CEnviromentInfo_::SetConfigFilePath(settings.filePath(QStringLiteral("Messenger.Config")));
    CPopupWndFactory factory;
    factory.Initialize();
    QPointer<ProbePopup> popup;
    factory.ShowPopup(CPopupWndFactory::kNoteKind, [&](const CPopupWndFactory::PopupPlace& place) {
        popup = new ProbePopup(factory, 0, QStringLiteral("probe"), place.slotIndex,
                               place.position, 0, CPopupWnd::SkinAreas(place.skin, true));
        return popup.data();
    });
    if (!popup || !QTest::qWaitForWindowExposed(popup.data()))
        return 1;
    // The slide-in ends at the slot; the window system reports where it is.
    const QPoint slot = popup->FinalPosition();
    if (!QTest::qWaitFor([&] { return popup->windowHandle()->position() == slot; }, 10000))
        QTest::qWait(200);
    const QRect placed(popup->windowHandle()->position(), popup->windowHandle()->size());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    std::printf("placed %d %d %d %d %d %d\n", placed.x(), placed.y(), placed.width(),
                placed.height(), screen.width(), screen.height());
    delete popup.data();
    return 0;
}
