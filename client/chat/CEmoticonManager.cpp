#include "client/chat/CEmoticonManager.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "client/chat/EmoticonBitmapFile.h"
#include "core/CIniReader.h"
#include "core/CUtil.h"
#include "core/LeadingDecimal.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/IniText.h"

namespace {

const QString kFolderName = QStringLiteral("Emoticons/");
const QString kBuiltInFile = QStringLiteral("config.ini");
const QString kCustomFile = QStringLiteral("config_c.ini");
const QString kCountSection = QStringLiteral("EMOTICON");
const QString kBuiltInPrefix = QStringLiteral("EMOTICON");
const QString kCustomPrefix = QStringLiteral("EMOTICON_C");
const QString kMaxIndexKey = QStringLiteral("MAX_INDEX");
const QString kImageKey = QStringLiteral("IMAGE");
const QString kShortcutKey = QStringLiteral("KEY");
const QString kDateKey = QStringLiteral("DATE");
const QString kAnimatedSuffix = QStringLiteral(".gif");
const QString kShownSuffix = QStringLiteral(".bmp");
// Names tried for a copied picture whose plain name is taken: "1_a.bmp",
// "2_a.bmp" and so on; past this the add fails instead of looping forever.
constexpr int kMaxCopyNameTries = 100000;

QString DateStamp() {
    const QDateTime now = platform::clock().now();
    return QStringLiteral("UCS") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool EndsWithGif(const QString& imageFile) {
    return imageFile.right(4).toLower() == kAnimatedSuffix;
}

// A set file names its pictures relative to its own folder; anything that
// could leave that folder (a separator, "." or "..") is not a picture name.
bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != u'.' && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

// A value as the settings reader gives it: missing or not, cut to the
// reader's byte limit.
QString IniValue(const platform::IniText& ini, const QString& section, const QString& key) {
    return platform::Cp949Codec::leftBytes(ini.value(section, key).value_or(QString()),
                                           CIniReader::kMaxValueBytes);
}

platform::IniText ReadIniText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return platform::IniText();
    return platform::IniText(file.readAll());
}

_tagEmoticonInfo Hole(bool custom, const QString& key) {
    _tagEmoticonInfo hole;
    hole.custom = custom;
    hole.key = key;
    return hole;
}

}  // namespace

CEmoticonManager::CEmoticonManager() = default;

CEmoticonManager::~CEmoticonManager() {
    m_entries.clear();
}

int CEmoticonManager::Load() {
    return Load(CUtil::GetModuleFolder() + kFolderName, CUtil::GetUserDataFolder() + kFolderName);
}

int CEmoticonManager::Load(const QString& builtInFolder, const QString& customFolder) {
    m_builtInFolder = builtInFolder;
    m_customFolder = customFolder;
    if (m_builtInFolder != m_customFolder)
        QDir().mkdir(m_customFolder);
    m_entries.clear();
    m_nImageCount = 0;
    LoadEmoticonSet(false, m_builtInFolder);
    m_nCustomMaxIndex = LoadEmoticonSet(true, m_customFolder);
    return m_nCustomMaxIndex;
}

int CEmoticonManager::LoadEmoticonSet(bool custom, const QString& folder) {
    // The file is read once; the settings reader would read it again for
    // every value, three times per section.
    const platform::IniText ini = ReadIniText(folder + (custom ? kCustomFile : kBuiltInFile));
    const QString prefix = custom ? kCustomPrefix : kBuiltInPrefix;
    const QString count = IniValue(ini, kCountSection, kMaxIndexKey);
    const int maxIndex = count.isEmpty() ? 0 : std::clamp(leadingDecimal(count), 0, kMaxSetIndex);

    for (int i = 1; i <= maxIndex; ++i) {
        const QString section = prefix + QString::number(i);
        const QString imageFile = IniValue(ini, section, kImageKey);
        const QString shortcut = IniValue(ini, section, kShortcutKey);
        QString date = IniValue(ini, section, kDateKey);
        if (date.isEmpty())
            date = DateStamp() + QString::number(i);

        QImage bitmap;
        if (IsPlainFileName(imageFile)) {
            const bool animated = EndsWithGif(imageFile);
            const QString shown = animated ? imageFile.chopped(4) + kShownSuffix : imageFile;
            if (LoadBitmapFile(folder + shown, bitmap)) {
                _tagEmoticonInfo entry;
                entry.custom = custom;
                entry.key = section;
                entry.imageFile = imageFile;
                entry.shortcut = shortcut;
                entry.dateStamp = date;
                entry.animated = animated;
                entry.bitmap = bitmap;
                m_entries.push_back(std::move(entry));
                ++m_nImageCount;
                continue;
            }
        }
        m_entries.push_back(Hole(custom, section));
    }
    return maxIndex;
}

void CEmoticonManager::SaveCustomSet() {
    // Each section is built on its own and the file written once, so a large
    // set costs one pass, and a crash never leaves half a file.
    platform::IniText head;
    head.setValue(kCountSection, kMaxIndexKey, QString::number(m_nCustomMaxIndex));
    QByteArray bytes = head.bytes();
    for (const _tagEmoticonInfo& entry : m_entries) {
        if (!entry.custom)
            continue;
        platform::IniText section;
        section.setValue(entry.key, kImageKey, entry.imageFile);
        section.setValue(entry.key, kShortcutKey, entry.shortcut);
        section.setValue(entry.key, kDateKey, entry.dateStamp);
        bytes += section.bytes();
    }
    // Replaced whole and atomically: a failed write keeps the old file.
    QSaveFile file(m_customFolder + kCustomFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

bool CEmoticonManager::AddCustomEmoticon(const QString& shortcut, const QString& sourcePath) {
    // A shortcut the set file cannot hold (a line break, a character outside
    // code page 949) would be lost at the next load, leaving a picture that
    // can never be typed.
    if (!platform::IniText().setValue(kCustomPrefix, kShortcutKey, shortcut))
        return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QString fileName = QFileInfo(sourcePath).fileName();
    source.close();
    if (!IsPlainFileName(fileName))
        return false;

    QString storedName = fileName;
    for (int k = 1; QFile::exists(m_customFolder + storedName); ++k) {
        if (k > kMaxCopyNameTries)
            return false;
        storedName = QString::number(k) + u'_' + fileName;
    }
    QFile::copy(sourcePath, m_customFolder + storedName);

    QImage bitmap;
    if (!LoadBitmapFile(m_customFolder + storedName, bitmap))
        return false;

    if (_tagEmoticonInfo* existing = FindByShortcut(shortcut)) {
        if (!existing->custom)
            return false;
        // The key and shortcut stay; the old picture file stays on disk.
        existing->animated = false;
        existing->imageFile = storedName;
        existing->bitmap = bitmap;
        existing->dateStamp = DateStamp();
    } else {
        ++m_nCustomMaxIndex;
        _tagEmoticonInfo entry;
        entry.custom = true;
        entry.key = kCustomPrefix + QString::number(m_nCustomMaxIndex);
        entry.imageFile = storedName;
        entry.shortcut = shortcut;
        entry.dateStamp = DateStamp();
        entry.bitmap = bitmap;
        m_entries.push_back(std::move(entry));
        ++m_nImageCount;
    }
    SaveCustomSet();
    TellOwner();
    return true;
}

void CEmoticonManager::DeleteEmoticon(const QString& key) {
    _tagEmoticonInfo* entry = FindKeyEqual(key);
    // Built-in pictures are never touched; a hole has nothing left to delete.
    if (!entry || !entry->custom || entry->bitmap.isNull())
        return;
    if (IsPlainFileName(entry->imageFile))
        QFile::remove(m_customFolder + entry->imageFile);
    entry->imageFile.clear();
    entry->shortcut.clear();
    entry->dateStamp.clear();
    entry->bitmap = QImage();
    entry->animated = false;
    --m_nImageCount;
    SaveCustomSet();
    TellOwner();
}

bool CEmoticonManager::LoadBitmapFile(const QString& path, QImage& bitmap) {
    return EmoticonBitmapFile::Read(path, bitmap);
}

QImage CEmoticonManager::GetBitmap(const QString& key) const {
    const _tagEmoticonInfo* entry = FindByKey(key);
    return entry ? entry->bitmap : QImage();
}

bool CEmoticonManager::IsCustomEmoticon(const QString& key) const {
    const _tagEmoticonInfo* entry = FindByKey(key);
    return entry && entry->custom;
}

bool CEmoticonManager::IsAnimatedEmoticon(const QString& key) const {
    const _tagEmoticonInfo* entry = FindByKey(key);
    return entry && entry->animated;
}

QString CEmoticonManager::GetShortcut(const QString& key) const {
    const _tagEmoticonInfo* entry = FindByKey(key);
    return entry ? entry->shortcut : QString();
}

QString CEmoticonManager::GetImagePath(const QString& key) const {
    const _tagEmoticonInfo* entry = FindByKey(key);
    return entry ? FolderOf(*entry) + entry->imageFile : QString();
}

bool CEmoticonManager::HasImage(const QString& key) const {
    for (const _tagEmoticonInfo& entry : m_entries) {
        if (entry.key == key)
            return !entry.bitmap.isNull();
    }
    return false;
}

QString CEmoticonManager::FindEmoticonByShortcut(const QString& shortcut) const {
    if (shortcut.isEmpty())
        return {};
    for (const _tagEmoticonInfo& entry : m_entries) {
        if (entry.shortcut == shortcut)
            return entry.key;
    }
    return {};
}

bool CEmoticonManager::IsShortcutRegistered(const QString& shortcut) const {
    for (const _tagEmoticonInfo& entry : m_entries) {
        if (entry.shortcut == shortcut)
            return true;
    }
    return false;
}

void CEmoticonManager::GetShortcutList(QStringList& shortcuts) const {
    for (const _tagEmoticonInfo& entry : m_entries) {
        if (!entry.bitmap.isNull())
            shortcuts.append(entry.shortcut);
    }
}

std::optional<CEmoticonManager::ImageAt> CEmoticonManager::GetEmoticonAt(int index) const {
    if (index < 0)
        return std::nullopt;
    int seen = 0;
    for (const _tagEmoticonInfo& entry : m_entries) {
        if (entry.bitmap.isNull())
            continue;
        if (seen++ == index)
            return ImageAt{entry.key, entry.bitmap.width(), entry.bitmap.height(), entry.bitmap};
    }
    return std::nullopt;
}

const _tagEmoticonInfo* CEmoticonManager::FindByKey(const QString& key) const {
    for (const _tagEmoticonInfo& entry : m_entries) {
        if (entry.key == key && !entry.shortcut.isEmpty())
            return &entry;
    }
    return nullptr;
}

_tagEmoticonInfo* CEmoticonManager::FindKeyEqual(const QString& key) {
    for (_tagEmoticonInfo& entry : m_entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

_tagEmoticonInfo* CEmoticonManager::FindByShortcut(const QString& shortcut) {
    // Holes carry an empty shortcut too; a new picture must never revive a
    // deleted number, so only entries with a picture count.
    for (_tagEmoticonInfo& entry : m_entries) {
        if (!entry.bitmap.isNull() && entry.shortcut == shortcut)
            return &entry;
    }
    return nullptr;
}

QString CEmoticonManager::FolderOf(const _tagEmoticonInfo& entry) const {
    return entry.custom ? m_customFolder : m_builtInFolder;
}

void CEmoticonManager::TellOwner() {
    if (m_pOwner)
        m_pOwner->RefreshInputEmoticons();
}
