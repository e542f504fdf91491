#include "core/CShortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/Folders.h"

namespace {

const QString kShortcutSuffix = QStringLiteral(".desktop");
const QString kAutostartFolderName = QStringLiteral("autostart");
constexpr QChar kReplacement = u'_';

QString specialFolderPath(int specialFolder) {
    if (specialFolder != CShortcut::kStartupFolder) {
        return QString();
    }
    return platform::Folders::configFolder() + kAutostartFolderName + u'/';
}

// The application name may hold any character; the file name must stay one
// plain name inside the special folder and not be hidden.
QString safeFileName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name) {
        safe.append(c == u'/' || c.category() == QChar::Other_Control ? kReplacement : c);
    }
    while (safe.contains(QStringLiteral(".."))) {
        safe.replace(QStringLiteral(".."), QString(kReplacement));
    }
    if (safe.startsWith(u'.')) {
        safe[0] = kReplacement;
    }
    return safe;
}

// The general escapes of a desktop-entry string value.
QString escapeValue(const QString& value) {
    QString escaped;
    for (QChar c : value) {
        switch (c.unicode()) {
            case u'\\':
                escaped += QStringLiteral("\\\\");
                break;
            case u'\n':
                escaped += QStringLiteral("\\n");
                break;
            case u'\t':
                escaped += QStringLiteral("\\t");
                break;
            case u'\r':
                escaped += QStringLiteral("\\r");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// One quoted argument of an Exec key: inside double quotes, '"', '`', '$'
// and '\\' take a backslash, and '%' is doubled so it is no field code.
QString quotedExecArgument(const QString& argument) {
    QString quoted(u'"');
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        } else if (c == u'%') {
            quoted += u'%';
        }
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

QByteArray desktopEntry(const QString& name, const QString& target) {
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=%1\n"
                             "Exec=%2\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(escapeValue(name), escapeValue(quotedExecArgument(target)));
    // Desktop entries are UTF-8 by definition.
    return text.toUtf8();
}

bool writeAtomically(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(contents);
    return file.commit();
}

QString shortcutPath(int specialFolder, const QString& name) {
    const QString folder = specialFolderPath(specialFolder);
    return folder.isEmpty() ? QString() : folder + safeFileName(name) + kShortcutSuffix;
}

}  // namespace

bool CShortcut::Create(int specialFolder, const QString& name, const QString& target) {
    if (name.isEmpty() || target.isEmpty()) {
        return false;
    }
    const QString path = shortcutPath(specialFolder, name);
    if (path.isEmpty() || !QDir().mkpath(specialFolderPath(specialFolder))) {
        return false;
    }
    return writeAtomically(path, desktopEntry(name, target));
}

bool CShortcut::Delete(int specialFolder, const QString& name, const QString& target) {
    if (name.isEmpty() || target.isEmpty()) {
        return false;
    }
    const QString path = shortcutPath(specialFolder, name);
    if (path.isEmpty()) {
        return false;
    }
    QFile::remove(path);
    return !QFileInfo::exists(path);
}
