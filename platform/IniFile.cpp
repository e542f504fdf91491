#include "platform/IniFile.h"

#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

#include "platform/Cp949Codec.h"

namespace platform {
namespace {

const QByteArray kNewLine = QByteArrayLiteral("\r\n");

// One physical line of the file. Only lines that a change touches are
// rebuilt; every other line is written back exactly as it was read.
struct Line {
    enum class Kind { Junk, Section, Key };

    QByteArray text;  // without its line end
    QByteArray end;   // "\r\n", "\n", "\r" (at the end of the file) or empty
    Kind kind = Kind::Junk;
    QByteArray name;            // section or key name, trimmed
    qsizetype valueStart = -1;  // key lines: the byte after the '='
};

// Read-modify-write of a file must not interleave between two threads of
// this program, or one thread's key would be lost; between programs the
// last writer wins, as with the system's profile functions.
QMutex& writeLock() {
    static QMutex lock;
    return lock;
}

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

void classify(Line& line) {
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

std::vector<Line> parse(const QByteArray& bytes) {
    std::vector<Line> lines;
    qsizetype pos = 0;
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
        lines.push_back(std::move(line));
        pos = newline < 0 ? bytes.size() : newline + 1;
    }
    return lines;
}

QByteArray serialize(const std::vector<Line>& lines) {
    QByteArray bytes;
    for (const Line& line : lines) {
        bytes += line.text;
        bytes += line.end;
    }
    return bytes;
}

QByteArray valueOf(const Line& line) {
    QByteArray value = trimBlanks(line.text.mid(line.valueStart));
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

QByteArray encodedName(const QString& name) {
    return trimBlanks(Cp949Codec::encode(name));
}

// Index of the first section of that name, or -1.
qsizetype findSection(const std::vector<Line>& lines, const QByteArray& section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Kind::Section && sameName(lines[i].name, section)) {
            return static_cast<qsizetype>(i);
        }
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
qsizetype sectionEnd(const std::vector<Line>& lines, qsizetype header) {
    auto i = static_cast<size_t>(header) + 1;
    while (i < lines.size() && lines[i].kind != Line::Kind::Section)
        ++i;
    return static_cast<qsizetype>(i);
}

qsizetype findKey(const std::vector<Line>& lines, qsizetype header, const QByteArray& key) {
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        if (line.kind == Line::Kind::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

enum class Load { Missing, Loaded, Failed };

Load load(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.exists())
        return Load::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Load::Failed;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? Load::Loaded : Load::Failed;
}

std::vector<Line> readLines(const QString& path) {
    QByteArray bytes;
    if (load(path, bytes) != Load::Loaded)
        return {};
    return parse(bytes);
}

// A settings file may hold a saved password: a new file is created for its
// owner only before any byte goes into it, and the replacement keeps the
// mode of the file it replaces.
bool save(const QString& path, const QByteArray& bytes) {
    bool created = false;
    if (!QFileInfo::exists(path)) {
        QFile placeholder(path);
        if (!placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            return false;
        }
        created = true;
    }
    QSaveFile out(path);
    const bool ok =
        out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    if (!ok && created)
        QFile::remove(path);
    return ok;
}

// The line before an insertion must end with a full line end, or the new
// line would join it.
void terminate(Line& line) {
    if (!line.end.endsWith('\n'))
        line.end = kNewLine;
}

Line newLine(const QByteArray& text) {
    Line line;
    line.text = text;
    line.end = kNewLine;
    classify(line);
    return line;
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

void appendUnique(QStringList& names, std::vector<QByteArray>& seen, const QByteArray& name) {
    for (const QByteArray& known : seen) {
        if (sameName(known, name))
            return;
    }
    seen.push_back(name);
    names.append(Cp949Codec::decode(name));
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

std::optional<QString> IniFile::read(const QString& section, const QString& key) const {
    const std::vector<Line> lines = readLines(path_);
    const qsizetype header = findSection(lines, encodedName(section));
    if (header < 0)
        return std::nullopt;
    const qsizetype index = findKey(lines, header, encodedName(key));
    if (index < 0)
        return std::nullopt;
    return Cp949Codec::decode(valueOf(lines[static_cast<size_t>(index)]));
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
    const QByteArray sectionName = encodedName(section);
    const QByteArray keyName = encodedName(key);
    const QByteArray valueBytes = Cp949Codec::encode(value);
    // A line end or another control byte inside the value would split the
    // line or make it unreadable: refuse rather than corrupt the file.
    if (!validSection(sectionName) || !validKey(keyName) || hasControlBytes(valueBytes)) {
        return false;
    }

    QMutexLocker locker(&writeLock());
    QByteArray before;
    if (load(path_, before) == Load::Failed)
        return false;
    std::vector<Line> lines = parse(before);

    const qsizetype header = findSection(lines, sectionName);
    if (header < 0) {
        if (!lines.empty())
            terminate(lines.back());
        lines.push_back(newLine('[' + sectionName + ']'));
        lines.push_back(newLine(keyName + '=' + valueBytes));
    } else if (const qsizetype index = findKey(lines, header, keyName); index >= 0) {
        Line& line = lines[static_cast<size_t>(index)];
        line.text = line.text.left(line.valueStart) + valueBytes;
    } else {
        qsizetype last = header;
        const qsizetype end = sectionEnd(lines, header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (lines[static_cast<size_t>(i)].kind == Line::Kind::Key)
                last = i;
        }
        terminate(lines[static_cast<size_t>(last)]);
        lines.insert(lines.begin() + last + 1, newLine(keyName + '=' + valueBytes));
    }

    const QByteArray after = serialize(lines);
    if (after == before)
        return true;
    return save(path_, after);
}

namespace {

// Drops every line for which drop(line, inSection) holds, where inSection
// tells whether the line stands in the named section; true when nothing of
// it is left.
template <typename Drop>
bool removeLines(const QString& path, const QByteArray& sectionName, Drop drop) {
    QMutexLocker locker(&writeLock());
    QByteArray before;
    const Load loaded = load(path, before);
    if (loaded == Load::Missing)
        return true;
    if (loaded == Load::Failed)
        return false;

    std::vector<Line> lines = parse(before);
    std::vector<Line> kept;
    bool inSection = false;
    for (Line& line : lines) {
        if (line.kind == Line::Kind::Section)
            inSection = sameName(line.name, sectionName);
        if (!drop(line, inSection))
            kept.push_back(std::move(line));
    }
    if (kept.size() == lines.size())
        return true;
    return save(path, serialize(kept));
}

}  // namespace

bool IniFile::removeKey(const QString& section, const QString& key) const {
    const QByteArray keyName = encodedName(key);
    return removeLines(path_, encodedName(section), [&](const Line& line, bool inSection) {
        return inSection && line.kind == Line::Kind::Key && sameName(line.name, keyName);
    });
}

bool IniFile::removeSection(const QString& section) const {
    return removeLines(path_, encodedName(section),
                       [](const Line&, bool inSection) { return inSection; });
}

QStringList IniFile::sections() const {
    QStringList names;
    std::vector<QByteArray> seen;
    for (const Line& line : readLines(path_)) {
        if (line.kind == Line::Kind::Section)
            appendUnique(names, seen, line.name);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    const std::vector<Line> lines = readLines(path_);
    QStringList names;
    const qsizetype header = findSection(lines, encodedName(section));
    if (header < 0)
        return names;
    std::vector<QByteArray> seen;
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        if (line.kind == Line::Kind::Key)
            appendUnique(names, seen, line.name);
    }
    return names;
}

}  // namespace platform
