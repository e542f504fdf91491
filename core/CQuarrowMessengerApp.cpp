#include "core/CQuarrowMessengerApp.h"

#include <array>

#include <QDir>
#include <QFileInfo>

#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CRegistry.h"
#include "core/CUserConfigurationAgent.h"
#include "core/CUtil.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/ClientSettings.h"
#include "core/PlainName.h"
#include "core/ServerLinkControl.h"
#include "core/SettingsKeys.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/SecretHandOver.h"

namespace {

const QString kAppInfo = QString::fromLatin1(settings::kMessengerAppInfo);
const QString kNumberValue = QStringLiteral("Number");
const QString kFolderEncryptScrambled = QStringLiteral("E1");
const QString kDefaultAppName = QStringLiteral("메신저");
const QString kReceivedFilesSuffix = QStringLiteral(" 받은 파일");

constexpr int kSequenceModulus = 100;

// The scrambling offsets of the first characters of a user id.
constexpr std::size_t kScrambledPrefixLength = 33;

std::array<int, kScrambledPrefixLength> BuildScrambleOffsets() {
    std::array<int, kScrambledPrefixLength> offsets{};
    for (std::size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = static_cast<int>((i * 7 + 3) % 10);
    return offsets;
}

// Message data is the user's own: the folders below the base are private.
void MakeFolder(const QString& path) {
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

CQuarrowMessengerApp& CQuarrowMessengerApp::Instance() {
    static CQuarrowMessengerApp app;
    return app;
}

int CQuarrowMessengerApp::GetLoginState() const {
    return loginState_.load();
}

void CQuarrowMessengerApp::SetLoginState(int state) {
    loginState_.store(state);
    MainWindowServices& mainWindow = ClientServices::mainWindow();
    switch (state) {
        case kLoggedOut:
            ApplyLoggedOut();
            break;
        case kConnecting:
            CloseServerLink();
            break;
        case kLoggedIn:
            platform::killTimer(mainWindow.mainFrame(), TIMER_CONNECTION_WATCHDOG);
            break;
        default:
            break;
    }
    ShowViewForState();
}

void CQuarrowMessengerApp::ApplyLoggedOut() {
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    if (options.IsLoaded())
        options.Save();

    MainWindowServices& mainWindow = ClientServices::mainWindow();
    platform::killTimer(mainWindow.mainFrame(), TIMER_CONNECTION_WATCHDOG);
    const platform::WindowHandle mainView = mainWindow.mainView();
    if (platform::isWindow(mainView))
        platform::killTimer(mainView, TIMER_KEEP_ALIVE);

    CloseServerLink();
    CMyInfo_::ClearAtLogout();
}

void CQuarrowMessengerApp::CloseServerLink() {
    ServerLinkControl* link = serverLink_.load();
    if (link == nullptr || !link->isConnected())
        return;
    link->disconnect();
    link->stop();
}

void CQuarrowMessengerApp::ShowViewForState() {
    MainWindowServices& mainWindow = ClientServices::mainWindow();
    if (platform::isWindow(mainWindow.mainFrame()))
        mainWindow.showViewForState();
}

int CQuarrowMessengerApp::GetUserPresentationMethod() const {
    return userPresentationMethod_.load();
}

void CQuarrowMessengerApp::SetUserPresentationMethod(int value, bool write) {
    userPresentationMethod_.store(value);
    if (write)
        ClientSettingsWriter().WriteInt(
            kAppInfo, QString::fromLatin1(settings::kUserPresentationMethod), value);
    if (GetLoginState() == kLoggedIn) {
        ContactListServices& lists = ClientServices::contactLists();
        lists.relabelMyListTree();
        lists.relabelGroupListTree();
    }
}

int CQuarrowMessengerApp::GetWhisperInviteUserPresentationMethod() const {
    return whisperInviteUserPresentationMethod_.load();
}

void CQuarrowMessengerApp::SetWhisperInviteUserPresentationMethod(int value, bool write) {
    whisperInviteUserPresentationMethod_.store(value);
    if (write)
        ClientSettingsWriter().WriteInt(
            kAppInfo, QString::fromLatin1(settings::kWhisperInviteUserPresentationMethod), value);
    if (GetLoginState() == kLoggedIn) {
        for (platform::WindowHandle chat : ClientServices::mainWindow().whisperWindows())
            platform::postMessage(chat, UM_WHISPER_PRESENTATION_CHANGED, 0, 0);
    }
}

int CQuarrowMessengerApp::GetTimeMethod() const {
    return timeMethod_.load();
}

void CQuarrowMessengerApp::SetTimeMethod(int value, bool write) {
    timeMethod_.store(value);
    if (write)
        ClientSettingsWriter().WriteInt(kAppInfo, QString::fromLatin1(settings::kTimeMethod),
                                        value);
}

QString CQuarrowMessengerApp::GetArgUserId() const {
    return texts_.get(&Texts::argUserId);
}

QString CQuarrowMessengerApp::GetArgPassword() const {
    return texts_.get(&Texts::argPassword);
}

void CQuarrowMessengerApp::SetArgLogin(const QString& userId, const QString& password) {
    texts_.update([&](Texts& texts) {
        texts.argUserId = userId.trimmed();
        texts.argPassword = password.trimmed();
    });
}

QString CQuarrowMessengerApp::GetArgUrl() const {
    return texts_.get(&Texts::argUrl);
}

void CQuarrowMessengerApp::SetArgUrl(const QString& url) {
    texts_.set(&Texts::argUrl, url);
}

bool CQuarrowMessengerApp::IsArgUrl(const QString& text) {
    return text.startsWith(QLatin1String("http"), Qt::CaseSensitive);
}

QString CQuarrowMessengerApp::GetAppName() const {
    return texts_.get(&Texts::appName);
}

void CQuarrowMessengerApp::SetAppName(const QString& appName) {
    texts_.set(&Texts::appName, appName);
}

void CQuarrowMessengerApp::BuildRestartArgs(bool updatePending) {
    RestartArguments restart;
    if (updatePending) {
        const QString password = CMyInfo_::GetPassword();
        const QString passwordArgument = password.isEmpty()
                                             ? QString::fromLatin1(kNoPasswordPlaceholder)
                                             : platform::SecretHandOver::placeholder(0);
        restart.arguments = QStringList{QStringLiteral("/arg:") + CMyInfo_::GetUserId(),
                                        QStringLiteral("/arg:") + passwordArgument};
        if (!password.isEmpty())
            restart.secrets = QStringList{password};
    }
    texts_.set(&Texts::restart, restart);
    updatePending_.store(updatePending);
}

bool CQuarrowMessengerApp::IsUpdatePending() const {
    return updatePending_.load();
}

RestartArguments CQuarrowMessengerApp::GetRestartArgs() const {
    return texts_.get(&Texts::restart);
}

void CQuarrowMessengerApp::SetDailyCounter(std::uint32_t value) {
    std::lock_guard guard(counterLock_);
    dailyCounter_ = value;
}

std::uint32_t CQuarrowMessengerApp::AdvanceCounter() {
    return ++dailyCounter_;
}

int CQuarrowMessengerApp::NextSequence() {
    std::lock_guard guard(counterLock_);
    return static_cast<int>(AdvanceCounter() % kSequenceModulus);
}

QString CQuarrowMessengerApp::NextNumberText() {
    std::lock_guard guard(counterLock_);
    const QString number = QString::number(AdvanceCounter());
    CRegistry::SetValue(kNumberValue, number);
    return number;
}

CQuarrowMessengerApp::MDFolderSettings CQuarrowMessengerApp::CurrentMDFolderSettings() {
    const QString configPath = CEnviromentInfo_::GetConfigFilePath();
    // Count and stamp before the read: a change made during it moves one of
    // them, so the next call reads again.
    const quint64 changes = platform::IniFile::changeCount();
    const platform::IniFile::Stamp stamp = platform::IniFile(configPath).stamp();
    std::lock_guard guard(mdFolderSettingsLock_);
    MDFolderSettings& kept = mdFolderSettings_;
    if (kept.read && kept.configPath == configPath && kept.changes == changes &&
        kept.stamp == stamp)
        return kept;
    const CIniReader reader(configPath);
    kept.base = reader.GetPath(kAppInfo, QString::fromLatin1(settings::kDefaultMdPath), QString());
    kept.scrambled = reader.GetString(kAppInfo, QString::fromLatin1(settings::kFolderEncrypt),
                                      QString()) == kFolderEncryptScrambled;
    kept.configPath = configPath;
    kept.stamp = stamp;
    kept.changes = changes;
    kept.read = true;
    return kept;
}

QString CQuarrowMessengerApp::GetMDFolder(const QString& kind, const QString& user) {
    const MDFolderSettings stored = CurrentMDFolderSettings();
    QString base = stored.base;
    if (base.isEmpty()) {
        base = CUtil::GetUserDataFolder();
    } else if (!QFileInfo(base).isDir()) {
        base = CUtil::GetUserDataFolder();
        ClientSettingsWriter().WriteString(kAppInfo, QString::fromLatin1(settings::kDefaultMdPath),
                                           QString());
    }
    base = FolderWithSlash(base);
    if (kind.isEmpty())
        return base;

    const QString kindFolder = base + kind + u'/';
    MakeFolder(kindFolder);
    if (user.isEmpty())
        return kindFolder;

    const QString userFolder =
        kindFolder + (stored.scrambled ? ScrambleFolderName(user) : PlainName(user)) + u'/';
    MakeFolder(userFolder);
    return userFolder;
}

QString CQuarrowMessengerApp::GetReceivedFilesFolder() {
    const QString stored = ClientSettingsReader().GetPath(
        kAppInfo, QString::fromLatin1(settings::kTfowFilePath), QString());
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;

    QString appName = ClientSettingsReader().GetString(
        kAppInfo, QString::fromLatin1(settings::kAppName), QString());
    if (appName.isEmpty())
        appName = kDefaultAppName;
    const QString folder = FolderWithSlash(platform::Folders::documentsFolder()) +
                           PlainName(appName + kReceivedFilesSuffix) + u'/';
    // A fresh home has no documents folder yet. A folder that cannot be
    // made is reported when a file is to be received into it.
    MakeReceiveFolder(folder);
    return folder;
}

bool CQuarrowMessengerApp::MakeReceiveFolder(const QString& folder) {
    return !folder.isEmpty() && QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

QString CQuarrowMessengerApp::ScrambleFolderName(const QString& user) {
    static const std::array<int, kScrambledPrefixLength> offsets = BuildScrambleOffsets();
    const QByteArray bytes = platform::Cp949Codec::encode(user);
    QString name;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        int value = static_cast<signed char>(bytes[i]);
        if (static_cast<std::size_t>(i) < offsets.size())
            value += offsets[static_cast<std::size_t>(i)];
        name += QString::asprintf("%02d", value);
    }
    return name;
}

void CQuarrowMessengerApp::SetServerLinkControl(ServerLinkControl* link) {
    serverLink_.store(link);
}
