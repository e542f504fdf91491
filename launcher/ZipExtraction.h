#pragma once
// Unpacks a zip archive below one folder. Every item name is checked before
// anything is written: a name that is absolute or holds a ".." piece (with
// "/" or "\" as separator), or that would land outside the folder, refuses
// the whole archive. An item that cannot be unpacked (a damaged item, a CRC
// mismatch, a file that cannot be written) fails the extraction; the items
// before it stay written. Each file is written beside its place and renamed
// over it, so a running program is never overwritten in place.
// Stateless; thread-safe (one archive per call).

#include <QString>

class ZipExtraction {
public:
    // Unpacks the archive at zipPath below folder (ending with "/"), in
    // archive order. False with a clear *error when it did not unpack whole.
    static bool ExtractAll(const QString& zipPath, const QString& folder, QString* error);
};
