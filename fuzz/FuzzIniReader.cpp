// Feeds arbitrary bytes to the profile-file reader as a settings file, then
// checks that writes keep the file readable: the written value reads back
// exactly and every other value reads as before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "platform/Cp949Codec.h"
#include "platform/IniFile.h"

namespace {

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

std::vector<Entry> readAll(const platform::IniFile& ini) {
    std::vector<Entry> entries;
    for (const QString& section : ini.sections()) {
        if (!addressable(section))
            continue;
        for (const QString& key : ini.keys(section)) {
            if (!addressable(key))
                continue;
            entries.push_back({section, key, ini.read(section, key)});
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

// Writes one value and checks the whole file afterwards.
void writeAndCheck(const platform::IniFile& ini, const QString& section, const QString& key) {
    const QString value = QStringLiteral("fuzz 값 %1").arg(section.size() + key.size());
    const std::vector<Entry> before = readAll(ini);
    if (!ini.write(section, key, value))
        return;
    check(ini.read(section, key) == value);
    for (const Entry& entry : before) {
        if (sameEntry(entry, section, key))
            continue;
        check(ini.read(entry.section, entry.key) == entry.value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Messenger.Config"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const platform::IniFile ini(path);

    const std::vector<Entry> entries = readAll(ini);
    for (const Entry& entry : entries)
        check(entry.value.has_value());

    // A key of the file (in place), a new key of a known section, a new section.
    if (!entries.empty()) {
        writeAndCheck(ini, entries.front().section, entries.front().key);
        writeAndCheck(ini, entries.front().section, QStringLiteral("FUZZ_NEW_KEY"));
    }
    writeAndCheck(ini, QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY"));
    check(ini.write(QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY"),
                    QStringLiteral("again")));

    check(ini.removeKey(QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY")));
    check(!ini.read(QStringLiteral("FuzzSection"), QStringLiteral("FUZZ_KEY")).has_value());
    return 0;
}
