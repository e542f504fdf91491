#pragma once
// Section and key names of the settings file "Messenger.Config" read and
// written at start-up and for the message-data folders. Keys that hold a
// folder or file path are read with CIniReader::GetPath, never cut.

namespace settings {

inline constexpr char kConfigFileName[] = "Messenger.Config";

inline constexpr char kMessengerAppInfo[] = "MessengerAppInfo";
inline constexpr char kMessengerServerInfo[] = "MessengerServerInfo";

// MessengerAppInfo
inline constexpr char kAppName[] = "APP_NAME";
inline constexpr char kSkinName[] = "SKIN_NAME";
inline constexpr char kDefaultSkinName[] = "01";  // SKIN_NAME absent or empty
inline constexpr char kUserPresentationMethod[] = "USER_PRESENTATION_METHOD";
inline constexpr char kWhisperInviteUserPresentationMethod[] =
    "WHISPER_INVITE_USER_PRESENTATION_METHOD";
inline constexpr char kTimeMethod[] = "TIME_METHOD";
inline constexpr char kHideWndOnSuperLogin[] = "HIDEWND_ON_SUPERLOGIN";
inline constexpr char kDefaultMdPath[] = "DEFAULT_MD_PATH";  // a path: GetPath
inline constexpr char kFolderEncrypt[] = "FOLDER_ENCRYPT";
inline constexpr char kTfowFilePath[] = "TFOW_FILE_PATH";  // a path: GetPath

// MessengerServerInfo
inline constexpr char kPort[] = "PORT";

}  // namespace settings
