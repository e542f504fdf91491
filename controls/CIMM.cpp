#include "controls/CIMM.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace {

bool prefersNative(const QWidget& window) {
    return !window.inputMethodHints().testFlag(Qt::ImhPreferLatin);
}

void setLatinPreference(QWidget& window, bool latin) {
    window.setInputMethodHints(window.inputMethodHints().setFlag(Qt::ImhPreferLatin, latin));
    // The input method reads the hints of the focus widget only when told.
    if (window.hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImHints);
}

}  // namespace

void CIMM::SetNativeMode(QWidget* window) {
    if (window == nullptr || prefersNative(*window))
        return;
    setLatinPreference(*window, false);
}

void CIMM::SetAlphanumericMode(QWidget* window) {
    if (window == nullptr || !prefersNative(*window))
        return;
    setLatinPreference(*window, true);
}
