#pragma once
// Qt's own texts in Korean: the standard buttons of message boxes and button
// boxes, and the font, colour, file and print dialogs. The suite's windows
// speak Korean whatever the user's locale, so every program loads Qt's
// Korean catalogue ("qtbase_ko.qm", from Qt's translations folder) right
// after its application object exists and holds it while that lives.
// Without the catalogue Qt's English texts stay, with a log line.

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace platform {

class QtTranslations {
public:
    static constexpr const char* kCatalogue = "qtbase_ko";

    explicit QtTranslations(
        const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    bool isInstalled() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace platform
