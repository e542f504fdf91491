#include "platform/IniText.h"

#include <utility>

#include "platform/Cp949Codec.h"

namespace platform {
namespace {

const QByteArray kNewLine = QByteArrayLiteral("\r\n");
// Windows editors put it in front of a file they save as UTF-8.
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

QByteArray trimBlanks(const QByteArray& bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.mid(begin, end - begin);
}

bool enclosedInQuotes(const QByteArray& bytes) {
    return bytes.size() >= 2 && bytes.startsWith('"') && bytes.endsWith('"');
}

// Control bytes other than the tab mark a line that no profile function
// would have written; such lines are not read but are kept on write.
bool hasControlBytes(const QByteArray& bytes) {
    for (char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 && ch != '\t')
            return true;
    }
    return false;
}

char foldAscii(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
}

// Names compare without regard to ASCII letter case. A double-byte character
// compares exactly: its trail byte may fall in the ASCII letter range and
// must not be folded.
bool sameName(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (Cp949Codec::isLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

QByteArray encodedName(const QString& name) {
    return trimBlanks(Cp949Codec::encode(name));
}

// The reader trims blanks and strips one pair of enclosing double quotes. A
// value that either would change is wrapped in one more pair, which the
// reader (and a Windows reader of the same file) strips again.
QByteArray storedForm(const QByteArray& value) {
    if (trimBlanks(value) == value && !enclosedInQuotes(value))
        return value;
    return '"' + value + '"';
}

bool validSection(const QByteArray& name) {
    return !name.isEmpty() && !hasControlBytes(name);
}

// A key must read back as the same key: no '=' inside, and no '[' in front
// (the line could then read as a section).
bool validKey(const QByteArray& name) {
    return !name.isEmpty() && !hasControlBytes(name) && !name.contains('=') &&
           !name.startsWith('[');
}

// A line end or another control byte would split the line or make it
// unreadable, and a character that code page 949 cannot hold would read
// back as '?'.
bool storableValue(const QString& value, const QByteArray& encoded) {
    return !hasControlBytes(encoded) && Cp949Codec::decode(encoded) == value;
}

// The line before an insertion must end with a full line end, or the new
// line would join it.
void terminate(QByteArray& end) {
    if (!end.endsWith('\n'))
        end = kNewLine;
}

void appendUnique(QStringList& names, std::vector<QByteArray>& seen, const QByteArray& name) {
    for (const QByteArray& known : seen) {
        if (sameName(known, name))
            return;
    }
    seen.push_back(name);
    names.append(Cp949Codec::decode(name));
}

}  // namespace

IniText::IniText(const QByteArray& bytes) {
    qsizetype pos = 0;
    if (bytes.startsWith(kByteOrderMark)) {
        byteOrderMark_ = kByteOrderMark;
        pos = kByteOrderMark.size();
    }
    while (pos < bytes.size()) {
        Line line;
        const qsizetype newline = bytes.indexOf('\n', pos);
        const qsizetype stop = newline < 0 ? bytes.size() : newline;
        qsizetype textEnd = stop;
        if (textEnd > pos && bytes[textEnd - 1] == '\r')
            --textEnd;
        line.text = bytes.mid(pos, textEnd - pos);
        line.end = bytes.mid(textEnd, (newline < 0 ? stop : stop + 1) - textEnd);
        classify(line);
        lines_.push_back(std::move(line));
        pos = newline < 0 ? bytes.size() : newline + 1;
    }
}

QByteArray IniText::bytes() const {
    QByteArray bytes = byteOrderMark_;
    for (const Line& line : lines_) {
        bytes += line.text;
        bytes += line.end;
    }
    return bytes;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
    const qsizetype header = findSection(encodedName(section));
    if (header < 0)
        return std::nullopt;
    const qsizetype index = findKey(header, encodedName(key));
    if (index < 0)
        return std::nullopt;
    return Cp949Codec::decode(valueOf(lines_[static_cast<size_t>(index)]));
}

QStringList IniText::sections() const {
    QStringList names;
    std::vector<QByteArray> seen;
    for (const Line& line : lines_) {
        if (line.kind == Line::Kind::Section)
            appendUnique(names, seen, line.name);
    }
    return names;
}

QStringList IniText::keys(const QString& section) const {
    QStringList names;
    const qsizetype header = findSection(encodedName(section));
    if (header < 0)
        return names;
    std::vector<QByteArray> seen;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = lines_[static_cast<size_t>(i)];
        if (line.kind == Line::Kind::Key)
            appendUnique(names, seen, line.name);
    }
    return names;
}

bool IniText::setValue(const QString& section, const QString& key, const QString& value) {
    const QByteArray sectionName = encodedName(section);
    const QByteArray keyName = encodedName(key);
    const QByteArray valueBytes = Cp949Codec::encode(value);
    if (!validSection(sectionName) || !validKey(keyName) || !storableValue(value, valueBytes))
        return false;
    const QByteArray stored = storedForm(valueBytes);

    const qsizetype header = findSection(sectionName);
    if (header < 0) {
        appendSection(sectionName);
        lines_.push_back(newLine(keyName + '=' + stored));
    } else if (const qsizetype index = findKey(header, keyName); index >= 0) {
        Line& line = lines_[static_cast<size_t>(index)];
        line.text = line.text.left(line.valueStart) + stored;
    } else {
        insertKeyLine(header, keyName + '=' + stored);
    }
    return true;
}

bool IniText::addSection(const QString& section) {
    const QByteArray sectionName = encodedName(section);
    if (!validSection(sectionName))
        return false;
    if (findSection(sectionName) < 0)
        appendSection(sectionName);
    return true;
}

void IniText::appendSection(const QByteArray& section) {
    if (!lines_.empty())
        terminate(lines_.back().end);
    lines_.push_back(newLine('[' + section + ']'));
}

void IniText::removeKey(const QString& section, const QString& key) {
    const QByteArray sectionName = encodedName(section);
    const QByteArray keyName = encodedName(key);
    std::vector<Line> kept;
    bool inSection = false;
    for (Line& line : lines_) {
        if (line.kind == Line::Kind::Section)
            inSection = sameName(line.name, sectionName);
        if (!(inSection && line.kind == Line::Kind::Key && sameName(line.name, keyName)))
            kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
}

void IniText::removeSection(const QString& section) {
    const QByteArray sectionName = encodedName(section);
    std::vector<Line> kept;
    bool inSection = false;
    for (Line& line : lines_) {
        if (line.kind == Line::Kind::Section)
            inSection = sameName(line.name, sectionName);
        if (!inSection)
            kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
}

void IniText::classify(Line& line) {
    if (hasControlBytes(line.text))
        return;
    const QByteArray trimmed = trimBlanks(line.text);
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.lastIndexOf(']');
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = trimBlanks(trimmed.mid(1, close - 1));
            return;
        }
    }
    const qsizetype equals = line.text.indexOf('=');
    if (equals < 0)
        return;
    const QByteArray name = trimBlanks(line.text.left(equals));
    if (name.isEmpty())
        return;
    line.kind = Line::Kind::Key;
    line.name = name;
    line.valueStart = equals + 1;
}

IniText::Line IniText::newLine(const QByteArray& text) {
    Line line;
    line.text = text;
    line.end = kNewLine;
    classify(line);
    return line;
}

QByteArray IniText::valueOf(const Line& line) {
    QByteArray value = trimBlanks(line.text.mid(line.valueStart));
    if (enclosedInQuotes(value))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Index of the first section of that name, or -1.
qsizetype IniText::findSection(const QByteArray& section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::Section && sameName(lines_[i].name, section))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
qsizetype IniText::sectionEnd(qsizetype header) const {
    auto i = static_cast<size_t>(header) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Kind::Section)
        ++i;
    return static_cast<qsizetype>(i);
}

qsizetype IniText::findKey(qsizetype header, const QByteArray& key) const {
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = lines_[static_cast<size_t>(i)];
        if (line.kind == Line::Kind::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

// A new key goes after the last key of its section (or right after the
// header), so comments and blank lines that end the section stay in place.
void IniText::insertKeyLine(qsizetype header, const QByteArray& text) {
    qsizetype last = header;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[static_cast<size_t>(i)].kind == Line::Kind::Key)
            last = i;
    }
    terminate(lines_[static_cast<size_t>(last)].end);
    lines_.insert(lines_.begin() + last + 1, newLine(text));
}

}  // namespace platform
