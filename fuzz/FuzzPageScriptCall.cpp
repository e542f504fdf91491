// Script calls as the server's notices name them: the input, read as code
// page 949 like a notice, is cut at tabs into a function name and its
// arguments. A call is built only for an identifier, and what is built must
// read back as exactly one call of that function whose arguments are string
// literals holding the arguments as given, with nothing before or after it
// and no character in a literal that could end it or the line.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "client/mainwnd/PageScriptCall.h"
#include "platform/Cp949Codec.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isHexDigit(QChar c) {
    return c.unicode() < 128 && std::isxdigit(c.unicode()) != 0;
}

bool mayStandAsItIs(char16_t u) {
    return u >= 0x20 && u != 0x7F && u != u'"' && u != u'\\' && u != u'<' && u != u'>' &&
           u != u'&' && u != u'\'' && u != 0x2028 && u != 0x2029;
}

// Reads one double-quoted literal from `at`, leaving `at` after its closing
// quote; nullopt when the text there is not such a literal.
std::optional<QString> readLiteral(const QString& script, qsizetype& at) {
    if (at >= script.size() || script[at] != u'"')
        return std::nullopt;
    QString value;
    for (++at; at < script.size(); ++at) {
        const char16_t u = script[at].unicode();
        if (u == u'"') {
            ++at;
            return value;
        }
        if (u != u'\\') {
            if (!mayStandAsItIs(u))
                return std::nullopt;
            value += script[at];
            continue;
        }
        if (++at >= script.size())
            return std::nullopt;
        switch (script[at].unicode()) {
            case u'"': value += u'"'; break;
            case u'\\': value += u'\\'; break;
            case u'n': value += u'\n'; break;
            case u'r': value += u'\r'; break;
            case u't': value += u'\t'; break;
            case u'b': value += u'\b'; break;
            case u'f': value += u'\f'; break;
            case u'u': {
                const QString digits = script.mid(at + 1, 4);
                if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), isHexDigit))
                    return std::nullopt;
                value += QChar(static_cast<char16_t>(digits.toUInt(nullptr, 16)));
                at += 4;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// The arguments of `function(...)` and nothing else, or nullopt.
std::optional<QStringList> readCall(const QString& script, const QString& function) {
    if (!script.startsWith(function + u'('))
        return std::nullopt;
    qsizetype at = function.size() + 1;
    QStringList arguments;
    if (at < script.size() && script[at] == u')')
        return at + 1 == script.size() ? std::optional<QStringList>(arguments) : std::nullopt;
    while (true) {
        const std::optional<QString> literal = readLiteral(script, at);
        if (!literal || at >= script.size())
            return std::nullopt;
        arguments.append(*literal);
        if (script[at] == u')')
            return at + 1 == script.size() ? std::optional<QStringList>(arguments) : std::nullopt;
        if (script[at] != u',')
            return std::nullopt;
        ++at;
    }
}

void checkCall(const QString& function, const QStringList& arguments) {
    const std::optional<QString> script = PageScriptCall::Build(function, arguments);
    check(script.has_value() == PageScriptCall::IsIdentifier(function));
    if (!script)
        return;
    const std::optional<QStringList> readBack = readCall(*script, function);
    check(readBack.has_value());
    check(*readBack == arguments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList fields = platform::Cp949Codec::decode(bytes).split(u'\t');
    checkCall(fields.front(), fields.mid(1));
    // The same arguments after a name that is always an identifier, so the
    // literals are reached often.
    checkCall(QStringLiteral("CountSet"), fields);
    return 0;
}
