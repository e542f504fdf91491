#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>

namespace platform {

QtTranslations::QtTranslations(const QString& folder) {
    const QString catalogue = QString::fromLatin1(kCatalogue);
    if (!translator_.load(catalogue, folder)) {
        qWarning("QtTranslations: %s.qm not found in %s; Qt's own texts stay in English",
                 kCatalogue, qUtf8Printable(folder));
        return;
    }
    installed_ = QCoreApplication::installTranslator(&translator_);
    if (!installed_)
        qWarning("QtTranslations: %s could not be installed", kCatalogue);
}

QtTranslations::~QtTranslations() {
    if (installed_)
        QCoreApplication::removeTranslator(&translator_);
}

}  // namespace platform
