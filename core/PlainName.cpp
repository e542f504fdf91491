#include "core/PlainName.h"

namespace {

bool needsEscape(QChar c) {
    return c == u'/' || c == u'%' || c == QChar(u'\0');
}

void appendEscaped(QString& out, QChar c) {
    out += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
}

}  // namespace

QString PlainName(const QString& text) {
    if (text == QLatin1String(".") || text == QLatin1String("..")) {
        QString escaped;
        for (QChar c : text)
            appendEscaped(escaped, c);
        return escaped;
    }
    QString name;
    name.reserve(text.size());
    for (QChar c : text) {
        if (needsEscape(c))
            appendEscaped(name, c);
        else
            name += c;
    }
    return name;
}
