#pragma once
// Profile files ("Messenger.Config" and kin) with the semantics the programs
// rely on: "[section]" lines, "key=value" lines, section and key names
// compared without regard to ASCII letter case, values in code page 949. A
// leading UTF-8 byte-order mark (as Windows editors write it) is skipped on
// read and kept on write. The parsing and editing live in IniText.
// Every call goes to the file: there is no cache, so a value written by one
// program is seen by the next read of another. Writes change the one line in
// place (creating the section or key when missing), keep every other byte of
// the file, and replace the file atomically (a rename), so a crash never
// leaves half a file and a reader, which takes no lock, always sees the whole
// old file or the whole new one. A new file is created readable by its owner
// only.
// Thread-safe, and safe between the programs of the suite: a change reads, changes and
// replaces the file under a process-wide mutex and, inside it, an exclusive
// advisory lock (flock) on "<file>.lock" beside the file (created 0600), so
// no thread or program loses another's keys; of two writes of one key the
// last one wins.

#include <compare>
#include <optional>

#include <QString>
#include <QStringList>

namespace platform {

class IniFile {
public:
    // What tells one state of a file from another: the file itself (device
    // and inode; a write replaces it), its size and its times of change. A
    // missing or unreadable file has the stamp of all zeros.
    struct Stamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    explicit IniFile(QString path);

    // How many times this program has replaced a settings file. A value
    // kept from a read is still current while both this count and the
    // file's stamp are what they were before that read: the count catches
    // this program's writes however fast they follow each other, the stamp
    // other programs' writes.
    static quint64 changeCount();
    Stamp stamp() const;

    const QString& path() const { return path_; }

    // The value with surrounding blanks removed (and one pair of enclosing
    // double quotes, as the profile functions do); nullopt when the file,
    // the section or the key is missing. Lines that are neither a section
    // nor a key line are skipped. The first of duplicate keys wins.
    std::optional<QString> read(const QString& section, const QString& key) const;

    // Writes key=value into the section. A value with blanks at either end or
    // enclosed in double quotes is stored inside one more pair of quotes, so
    // it reads back unchanged. False when the file cannot be read or written
    // (a file that exists but cannot be read is never rebuilt) or the value
    // would not read back as written (a line break or another control byte,
    // a character that code page 949 cannot hold, a key with '=' or a
    // leading '[').
    bool write(const QString& section, const QString& key, const QString& value) const;

    // Adds the section, with no keys, when it is missing (false when the file
    // cannot be read or written, or for a name that would not read back).
    bool createSection(const QString& section) const;
    // Removes the key (true when nothing is left to remove).
    bool removeKey(const QString& section, const QString& key) const;
    // Removes the section with all its keys.
    bool removeSection(const QString& section) const;

    QStringList sections() const;
    // Key names of a section in file order.
    QStringList keys(const QString& section) const;

private:
    QString path_;
};

}  // namespace platform
