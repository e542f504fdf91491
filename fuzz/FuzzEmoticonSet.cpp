// Feeds arbitrary bytes to the emoticon set loader as a set folder: the
// first two bytes (little-endian) give the length of the set file's text,
// which becomes both "config.ini" and "config_c.ini"; the rest becomes the
// picture "a.bmp" (and so also the still picture of "a.gif"). The bitmap
// reader sees the same bytes from memory. Checks that the loader stays
// within its limits and that its counts agree with its entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "client/chat/CEmoticonManager.h"
#include "client/chat/EmoticonBitmapFile.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
}

void checkBitmap(const QByteArray& bytes) {
    QImage image;
    if (!EmoticonBitmapFile::Decode(bytes, image)) {
        check(image.isNull());
        return;
    }
    check(!image.isNull());
    check(image.width() <= EmoticonBitmapFile::kMaxDimension);
    check(image.height() <= EmoticonBitmapFile::kMaxDimension);
}

void checkSet(const CEmoticonManager& manager) {
    const auto& entries = manager.Entries();
    check(entries.size() <= 2 * size_t{CEmoticonManager::kMaxSetIndex});
    int withPicture = 0;
    for (const _tagEmoticonInfo& entry : entries) {
        check(entry.key.startsWith(entry.custom ? QLatin1String("EMOTICON_C")
                                                : QLatin1String("EMOTICON")));
        if (entry.bitmap.isNull()) {
            check(entry.imageFile.isEmpty() && entry.shortcut.isEmpty() && !entry.animated);
            continue;
        }
        ++withPicture;
        check(!entry.imageFile.contains(u'/') && !entry.imageFile.contains(u'\\'));
        if (!entry.shortcut.isEmpty())
            check(manager.GetImagePath(entry.key).startsWith(
                entry.custom ? manager.CustomFolder() : manager.BuiltInFolder()));
    }
    check(withPicture == manager.GetImageCount());
    for (int i = 0; i < withPicture; ++i)
        check(manager.GetEmoticonAt(i).has_value());
    check(!manager.GetEmoticonAt(withPicture).has_value());
    QStringList shortcuts;
    manager.GetShortcutList(shortcuts);
    check(shortcuts.size() == withPicture);
    check(manager.FindEmoticonByShortcut(QString()).isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    check(folder.isValid());
    const QString set = folder.path() + u'/';
    if (size < 2)
        return 0;
    const size_t textLength = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    const QByteArray text(reinterpret_cast<const char*>(data + 2),
                          static_cast<qsizetype>(textLength));
    const QByteArray bitmap(reinterpret_cast<const char*>(data + 2 + textLength),
                            static_cast<qsizetype>(size - 2 - textLength));

    checkBitmap(bitmap);
    writeFile(set + "config.ini", text);
    writeFile(set + "config_c.ini", text);
    writeFile(set + "a.bmp", bitmap);

    CEmoticonManager manager;
    const int maxIndex = manager.Load(set, set);
    check(maxIndex >= 0 && maxIndex <= CEmoticonManager::kMaxSetIndex);
    checkSet(manager);
    return 0;
}
