// Feeds arbitrary bytes to the profile-file parser as the text of a settings
// file, from memory, then checks that changes keep it readable: an untouched
// text gives back its bytes, a written value reads back exactly (also after
// the bytes are parsed again, as the next program would read the file), and
// every other value reads as before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/Cp949Codec.h"
#include "platform/IniText.h"

namespace {

using platform::IniText;

struct Entry {
    QString section;
    QString key;
    std::optional<QString> value;
};

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Names with bytes that are not code page 949 cannot be named by a text;
// they are left out.
bool addressable(const QString& name) {
    return !name.contains(QChar::ReplacementCharacter);
}

std::vector<Entry> readAll(const IniText& text) {
    std::vector<Entry> entries;
    for (const QString& section : text.sections()) {
        if (!addressable(section))
            continue;
        for (const QString& key : text.keys(section)) {
            if (!addressable(key))
                continue;
            entries.push_back({section, key, text.value(section, key)});
        }
    }
    return entries;
}

bool sameName(const QString& a, const QString& b) {
    using platform::Cp949Codec;
    return Cp949Codec::encode(a).compare(Cp949Codec::encode(b), Qt::CaseInsensitive) == 0;
}

bool sameEntry(const Entry& entry, const QString& section, const QString& key) {
    return sameName(entry.section, section) && sameName(entry.key, key);
}

// Writes one value and checks the whole text afterwards.
void writeAndCheck(IniText& text, const QString& section, const QString& key,
                   const QString& value) {
    const std::vector<Entry> before = readAll(text);
    const QByteArray bytesBefore = text.bytes();
    if (!text.setValue(section, key, value)) {
        check(text.bytes() == bytesBefore);
        return;
    }
    const IniText reread(text.bytes());
    check(text.value(section, key) == value);
    check(reread.value(section, key) == value);
    for (const Entry& entry : before) {
        if (sameEntry(entry, section, key))
            continue;
        check(reread.value(entry.section, entry.key) == entry.value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniText text(bytes);
    check(text.bytes() == bytes);

    const std::vector<Entry> entries = readAll(text);
    for (const Entry& entry : entries)
        check(entry.value.has_value());

    // A key of the text (in place, once with its own value padded and quoted
    // so the stored form must protect it), a new key of a known section, a
    // new section.
    if (!entries.empty()) {
        const Entry& first = entries.front();
        writeAndCheck(text, first.section, first.key,
                      QStringLiteral(" \"") + *first.value + QStringLiteral("\" "));
        writeAndCheck(text, first.section, first.key, QStringLiteral("fuzz 값"));
        writeAndCheck(text, first.section, QStringLiteral("FUZZ_NEW_KEY"), *first.value);
    }
    writeAndCheck(text, QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY"),
                  QStringLiteral("  fuzz  "));
    check(text.setValue(QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY"),
                        QStringLiteral("again")));

    text.removeKey(QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY"));
    check(!text.value(QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY")).has_value());
    check(!IniText(text.bytes())
               .value(QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY"))
               .has_value());
    return 0;
}
