#pragma once
// The header line of an item the relay server kept for this user: the
// item's file name and the length of its enciphered text. The end of the
// name tells the kind (rmb note, rfb file, rgb group message, rchk read
// receipt) and so the folder it is saved in; names from the relay become
// plain names inside that folder, and a name in use is tried again with a
// number before its extension, so the kind survives.
//
// Threads: values; the kind table is constant.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>
#include <QtGlobal>

class StoredItemHeader {
public:
    struct Kind {
        const char* extension;
        int type;  // CReceiveReservedSocket::kType*
        const char* folderKind;
        bool userFolder;
        std::uint32_t notifyMessage;  // 0: nothing to announce to the main view
        const char* notifyFailedLog;
    };

    // The kind of a stored item by the end of its name; only a name longer
    // than the extension has one. Null when it has none.
    static const Kind* KindOfName(const QString& name);
    // Field 0 the name, field 1 the size in decimal; nullopt when the name
    // has no kind or the size is no number.
    static std::optional<StoredItemHeader> Parse(const QStringList& fields);
    // The path of the `n`-th name the item's file tries in `folder`: its own
    // name (n 0), then "_<n>" before its extension. Empty when the name
    // cannot lie directly inside the folder.
    static QString TargetPath(const QString& folder, const QString& name, int n);

    const Kind* kind = nullptr;
    QString name;
    quint64 size = 0;
};
