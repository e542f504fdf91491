#pragma once
// The client's settings file ("Messenger.Config" in the user's data folder,
// as the start-up located it) for reading and for writing, and the folder
// form its paths are joined in.

#include <QString>

#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/SettingsKeys.h"

inline CIniReader ClientSettingsReader() {
    return CIniReader(CEnviromentInfo_::GetConfigFilePath());
}

inline CIniWriter ClientSettingsWriter() {
    return CIniWriter(CEnviromentInfo_::GetConfigFilePath());
}

// The skin the client's windows are drawn in: MessengerAppInfo/SKIN_NAME,
// "01" when the key is absent or empty.
inline QString SkinNameSetting(const CIniReader& file) {
    const QString fallback = QString::fromLatin1(settings::kDefaultSkinName);
    const QString name = file.GetString(QString::fromLatin1(settings::kMessengerAppInfo),
                                        QString::fromLatin1(settings::kSkinName), fallback);
    return name.isEmpty() ? fallback : name;
}

// The folder with one trailing "/", so a file name can follow it.
inline QString FolderWithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Whether a login switch ("AUTO_LOGIN", "SAVE_PASSWORD") is on: the options
// page writes "1"/"0", older files may hold "True"/"true". The login page
// and the options page read it alike, so they never disagree.
inline bool IsLoginFlagOn(const QString& value) {
    return value == u"1" || value == u"True" || value == u"true";
}
