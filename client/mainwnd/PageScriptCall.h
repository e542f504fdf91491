#pragma once
// The text of a call of a script function in an embedded web page, made
// from the function's name and text arguments. Every argument becomes a
// JSON string literal, so no argument text can end its literal, start a
// statement of its own or break the line; the name must be a plain
// identifier. Nothing from outside is ever pasted into the script as it
// stands.
// A pure function; thread-safe.

#include <optional>

#include <QString>
#include <QStringList>

class PageScriptCall {
public:
    PageScriptCall() = delete;

    // `function("a","b")`; nullopt when the name is not an identifier
    // (ASCII letters, digits, '_' and '$', not starting with a digit).
    static std::optional<QString> Build(const QString& function, const QStringList& arguments);
    // The text as a JavaScript string literal in double quotes.
    static QString StringLiteral(const QString& text);
    static bool IsIdentifier(const QString& name);
};
