#pragma once
// Profile files ("Messenger.Config" and kin) with the semantics the programs
// rely on: "[section]" lines, "key=value" lines, section and key names
// compared without regard to ASCII letter case, values in code page 949.
// Every call goes to the file: there is no cache, so a value written by one
// program is seen by the next read of another. Writes change the one line in
// place (creating the section or key when missing), keep every other byte of
// the file, and replace the file atomically so a crash never leaves half a
// file. A new file is created readable by its owner only.
// Thread-safe: writes of this process take one lock around their
// read-modify-write, so two threads never lose each other's keys; between
// processes the last writer wins.

#include <optional>

#include <QString>
#include <QStringList>

namespace platform {

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    // The value with surrounding blanks removed (and one pair of enclosing
    // double quotes, as the profile functions do); nullopt when the file,
    // the section or the key is missing. Lines that are neither a section
    // nor a key line are skipped. The first of duplicate keys wins.
    std::optional<QString> read(const QString& section, const QString& key) const;

    // Writes key=value into the section; false when the file cannot be written
    // or the line could not be read back as written (a value with a line
    // break or another control byte, a key with '=' or a leading '[').
    bool write(const QString& section, const QString& key, const QString& value) const;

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
