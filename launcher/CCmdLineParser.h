#pragma once
// The switches of a command line: "/key:value" or "-key:value", each key
// with its value, in key order.
//
// Two forms. A text command line is read by the grammar below; an argv list
// (what a Linux program gets) is read element by element, each element one
// switch whose value is the rest of the element after its first ":", so a
// value keeps its blanks and quotes.
//
// Text grammar, from the start of the text:
//  1. The next "-" or "/" starts a key; none, or nothing after it: done.
//  2. The key runs to the next blank or ":"; with neither, the key is the
//     whole rest (empty value) and parsing is done.
//  3. A blank, or a ":" that ends the text: the key gets an empty value and
//     parsing goes on after that character.
//  4. A ":" with more text: a value in double quotes runs to the next double
//     quote (without the quotes), any other value to the next blank; parsing
//     goes on after that character. Without the closing quote or the blank
//     the value is the whole rest and parsing is done.
// So a "-" or "/" inside a program's own path starts a key of its own.
//
// In both forms an empty key is dropped, a key that occurs again keeps its
// first value, and keys are lower-cased unless the parser is case-sensitive
// (then keys are looked up as written); values keep their case.
//
// Immutable once built; safe to read from any thread.

#include <map>
#include <optional>

#include <QString>
#include <QStringList>

class CCmdLineParser {
public:
    // Ordered by the keys' character codes.
    using Switches = std::map<QString, QString>;
    using const_iterator = Switches::const_iterator;

    explicit CCmdLineParser(const QString& commandLine, bool caseSensitive = false);
    // The argv form: `arguments` without the program name. An element that
    // does not begin with "-" or "/" is not a switch and is skipped.
    static CCmdLineParser FromArguments(const QStringList& arguments, bool caseSensitive = false);

    virtual ~CCmdLineParser() = default;

    bool IsSet(const QString& key) const;
    // The key occurs with a non-empty value.
    bool HasValue(const QString& key) const;
    std::optional<QString> ValueOf(const QString& key) const;
    // Copies the value into `value` when the key occurs.
    bool TryValue(const QString& key, QString& value) const;

    const_iterator begin() const { return switches_.begin(); }
    const_iterator end() const { return switches_.end(); }
    bool IsCaseSensitive() const { return caseSensitive_; }

private:
    explicit CCmdLineParser(bool caseSensitive);
    void Parse(const QString& text);
    void Store(const QString& key, const QString& value);
    QString KeyFor(const QString& key) const;

    bool caseSensitive_ = false;
    Switches switches_;
};
