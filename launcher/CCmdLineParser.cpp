#include "launcher/CCmdLineParser.h"

namespace {

bool isSwitchStart(QChar c) {
    return c == u'-' || c == u'/';
}

qsizetype nextSwitchStart(const QString& text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isSwitchStart(text.at(i)))
            return i;
    }
    return -1;
}

qsizetype nextKeyEnd(const QString& text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u' ' || text.at(i) == u':')
            return i;
    }
    return -1;
}

}  // namespace

CCmdLineParser::CCmdLineParser(bool caseSensitive) : caseSensitive_(caseSensitive) {}

CCmdLineParser::CCmdLineParser(const QString& commandLine, bool caseSensitive)
    : caseSensitive_(caseSensitive) {
    Parse(commandLine);
}

CCmdLineParser CCmdLineParser::FromArguments(const QStringList& arguments, bool caseSensitive) {
    CCmdLineParser parser(caseSensitive);
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || !isSwitchStart(argument.front()))
            continue;
        const qsizetype colon = argument.indexOf(u':', 1);
        if (colon < 0)
            parser.Store(argument.mid(1), QString());
        else
            parser.Store(argument.mid(1, colon - 1), argument.mid(colon + 1));
    }
    return parser;
}

void CCmdLineParser::Parse(const QString& text) {
    qsizetype position = 0;
    for (;;) {
        const qsizetype start = nextSwitchStart(text, position);
        if (start < 0 || start + 1 >= text.size())
            return;
        const qsizetype keyStart = start + 1;
        const qsizetype keyEnd = nextKeyEnd(text, keyStart);
        if (keyEnd < 0) {
            Store(text.mid(keyStart), QString());
            return;
        }
        const QString key = text.mid(keyStart, keyEnd - keyStart);
        if (text.at(keyEnd) == u' ' || keyEnd + 1 == text.size()) {
            Store(key, QString());
            position = keyEnd + 1;
            continue;
        }
        const bool quoted = text.at(keyEnd + 1) == u'"';
        const qsizetype valueStart = keyEnd + (quoted ? 2 : 1);
        const qsizetype valueEnd = text.indexOf(quoted ? u'"' : u' ', valueStart);
        if (valueEnd < 0) {
            Store(key, text.mid(valueStart));
            return;
        }
        Store(key, text.mid(valueStart, valueEnd - valueStart));
        position = valueEnd + 1;
    }
}

void CCmdLineParser::Store(const QString& key, const QString& value) {
    if (key.isEmpty())
        return;
    switches_.emplace(KeyFor(key), value);
}

QString CCmdLineParser::KeyFor(const QString& key) const {
    return caseSensitive_ ? key : key.toLower();
}

bool CCmdLineParser::IsSet(const QString& key) const {
    return switches_.count(KeyFor(key)) > 0;
}

bool CCmdLineParser::HasValue(const QString& key) const {
    const auto found = switches_.find(KeyFor(key));
    return found != switches_.end() && !found->second.isEmpty();
}

std::optional<QString> CCmdLineParser::ValueOf(const QString& key) const {
    const auto found = switches_.find(KeyFor(key));
    if (found == switches_.end())
        return std::nullopt;
    return found->second;
}

bool CCmdLineParser::TryValue(const QString& key, QString& value) const {
    const std::optional<QString> found = ValueOf(key);
    if (found)
        value = *found;
    return found.has_value();
}
