#include "client/mainwnd/PageScriptCall.h"

namespace {

bool isIdentifierStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' || u == u'$';
}

bool isIdentifierPart(QChar c) {
    return isIdentifierStart(c) || (c.unicode() >= u'0' && c.unicode() <= u'9');
}

void appendUnicodeEscape(QString& out, char16_t unit) {
    out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(unit), 4, 16, QLatin1Char('0'));
}

}  // namespace

bool PageScriptCall::IsIdentifier(const QString& name) {
    if (name.isEmpty() || !isIdentifierStart(name.front()))
        return false;
    for (QChar c : name)
        if (!isIdentifierPart(c))
            return false;
    return true;
}

// JSON's escapes, and beyond them the two line separators (line ends in
// older script engines) and the angle brackets and ampersand, so that a
// literal stays one inert token wherever the page puts it.
QString PageScriptCall::StringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            case u'\b':
                out += QLatin1String("\\b");
                break;
            case u'\f':
                out += QLatin1String("\\f");
                break;
            case u'<':
            case u'>':
            case u'&':
            case u'\'':
            case 0x2028:
            case 0x2029:
                appendUnicodeEscape(out, u);
                break;
            default:
                if (u < 0x20 || u == 0x7F)
                    appendUnicodeEscape(out, u);
                else
                    out += c;
                break;
        }
    }
    out += u'"';
    return out;
}

std::optional<QString> PageScriptCall::Build(const QString& function,
                                             const QStringList& arguments) {
    if (!IsIdentifier(function))
        return std::nullopt;
    QString call = function;
    call += u'(';
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            call += u',';
        call += StringLiteral(arguments[i]);
    }
    call += u')';
    return call;
}
