#pragma once
// The bytes of a profile file in memory: "[section]" lines, "key=value"
// lines, section and key names compared without regard to ASCII letter case,
// names and values in code page 949. A change rebuilds only the line it
// touches and keeps every other byte, a leading UTF-8 byte-order mark
// included (the mark is skipped when the lines are read). IniFile reads and
// writes files through this class; it touches no file, so tests and the
// fuzzer drive it from memory.
// Not thread-safe: one thread uses an instance at a time.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

class IniText {
public:
    explicit IniText(const QByteArray& bytes = {});

    QByteArray bytes() const;

    // The value with surrounding blanks removed (and one pair of enclosing
    // double quotes, as the profile functions do); nullopt when the section
    // or the key is missing. Lines that are neither a section nor a key line
    // are skipped. The first of duplicate keys wins.
    std::optional<QString> value(const QString& section, const QString& key) const;

    QStringList sections() const;
    // Key names of a section in file order.
    QStringList keys(const QString& section) const;

    // Sets key=value in the section, creating the section or key when
    // missing. A value that the reader would change (blanks at either end,
    // enclosing double quotes) is stored inside one pair of double quotes.
    // False, with the text unchanged, when the value or a name would not
    // read back as given: a line break or another control byte, a character
    // that code page 949 cannot hold in the value, a key with '=' or a
    // leading '[', an empty name.
    bool setValue(const QString& section, const QString& key, const QString& value);

    // Adds the section, with no keys, when it is missing. False, with the
    // text unchanged, for a name that would not read back as given.
    bool addSection(const QString& section);

    void removeKey(const QString& section, const QString& key);
    // Removes every section of that name with all its keys.
    void removeSection(const QString& section);

private:
    // One physical line. Only lines that a change touches are rebuilt; every
    // other line is written back exactly as it was read.
    struct Line {
        enum class Kind { Junk, Section, Key };

        QByteArray text;  // without its line end
        QByteArray end;   // "\r\n", "\n", "\r" (at the end of the text) or empty
        Kind kind = Kind::Junk;
        QByteArray name;            // section or key name, trimmed
        qsizetype valueStart = -1;  // key lines: the byte after the '='
    };

    static void classify(Line& line);
    static Line newLine(const QByteArray& text);
    static QByteArray valueOf(const Line& line);

    qsizetype findSection(const QByteArray& section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QByteArray& key) const;
    void insertKeyLine(qsizetype header, const QByteArray& text);
    // A header line after the last line, which gets a line end if it had none.
    void appendSection(const QByteArray& section);

    QByteArray byteOrderMark_;
    std::vector<Line> lines_;
};

}  // namespace platform
