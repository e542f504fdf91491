#pragma once
// A "qt.conf" beside a program copied into a test's folder: Qt reads it at
// start and takes its paths from it. Every path stays where this Qt has it
// but the translations folder, which the test chooses (an empty one shows
// how a program starts without Qt's Korean catalogue).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QTextStream>

namespace testsupport {

inline bool writeQtConf(const QString& programFolder, const QString& translationsFolder) {
    const struct {
        const char* key;
        QLibraryInfo::LibraryPath path;
    } kept[] = {{"Prefix", QLibraryInfo::PrefixPath},
                {"Documentation", QLibraryInfo::DocumentationPath},
                {"Headers", QLibraryInfo::HeadersPath},
                {"Libraries", QLibraryInfo::LibrariesPath},
                {"LibraryExecutables", QLibraryInfo::LibraryExecutablesPath},
                {"Binaries", QLibraryInfo::BinariesPath},
                {"Plugins", QLibraryInfo::PluginsPath},
                {"QmlImports", QLibraryInfo::QmlImportsPath},
                {"ArchData", QLibraryInfo::ArchDataPath},
                {"Data", QLibraryInfo::DataPath},
                {"Examples", QLibraryInfo::ExamplesPath},
                {"Tests", QLibraryInfo::TestsPath},
                {"Settings", QLibraryInfo::SettingsPath}};
    QFile file(programFolder + QStringLiteral("/qt.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "[Paths]\n";
    for (const auto& entry : kept)
        out << entry.key << '=' << QLibraryInfo::path(entry.path) << '\n';
    out << "Translations=" << translationsFolder << '\n';
    out.flush();
    return file.error() == QFile::NoError;
}

// The program in `programFolder` starts with an empty translations folder.
inline bool writeQtConfWithoutTranslations(const QString& programFolder) {
    const QString empty = programFolder + QStringLiteral("/no-translations");
    return QDir().mkpath(empty) && writeQtConf(programFolder, empty);
}

// Whether Qt's Korean catalogue is where this Qt keeps its translations.
inline bool koreanQtCatalogueInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                             QStringLiteral("/qtbase_ko.qm"));
}

}  // namespace testsupport
