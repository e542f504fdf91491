#include "launcher/CFileVersionInfoAgent.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "core/CUtil.h"
#include "platform/Cp949Codec.h"

namespace {

QString folderWithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

CFileVersionInfoAgent& CFileVersionInfoAgent::Instance() {
    static CFileVersionInfoAgent instance(CUtil::GetModuleFolder());
    return instance;
}

CFileVersionInfoAgent::CFileVersionInfoAgent(const QString& folder)
    : filePath_(folderWithSlash(folder) + QLatin1String(kFileName)) {
    std::lock_guard guard(lock_);
    Load();
}

void CFileVersionInfoAgent::Load() {
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = platform::Cp949Codec::decode(file.readAll());
    for (QString line : text.split(u'\n')) {
        // The CR of a CR LF line end; any further CR belongs to the line.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QStringList fields;
        CUtil::SplitString(line, QStringLiteral("\t"), fields, true);
        if (fields.size() != 2 || Find(fields.at(0)) != nullptr)
            continue;
        CFileVersionInfo entry(fields.at(0), fields.at(1));
        if (entry.IsValid())
            entries_.push_back(entry);
    }
}

const CFileVersionInfo* CFileVersionInfoAgent::Find(const QString& relativePath) const {
    for (const CFileVersionInfo& entry : entries_) {
        if (entry.IsSameFile(relativePath))
            return &entry;
    }
    return nullptr;
}

bool CFileVersionInfoAgent::GetFileVersion(const QString& relativePath, QString& version) const {
    std::lock_guard guard(lock_);
    const CFileVersionInfo* entry = Find(relativePath);
    if (entry == nullptr)
        return false;
    version = entry->GetVersion();
    return true;
}

bool CFileVersionInfoAgent::SetFileVersion(const QString& relativePath, const QString& version) {
    std::lock_guard guard(lock_);
    for (CFileVersionInfo& entry : entries_) {
        if (entry.IsSameFile(relativePath)) {
            entry.SetVersion(version);
            return true;
        }
    }
    CFileVersionInfo entry(relativePath, version);
    if (!entry.IsValid())
        return false;
    entries_.push_back(entry);
    return true;
}

bool CFileVersionInfoAgent::Contains(const QString& relativePath) const {
    std::lock_guard guard(lock_);
    return Find(relativePath) != nullptr;
}

bool CFileVersionInfoAgent::Save() const {
    std::lock_guard guard(lock_);
    QString text;
    for (const CFileVersionInfo& entry : entries_) {
        text += entry.GetRelativePath() + u'\t' + entry.GetVersion() + QStringLiteral("\r\n");
    }
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = platform::Cp949Codec::encode(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
