#include "client/popups/CPopupWndSoundManager.h"

#include <QCoreApplication>

#include "client/popups/CSoundEffectSink.h"
#include "client/popups/PopupSoundSink.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CUtil.h"

namespace {

const QString kSection = QStringLiteral("MessengerAppInfo");
const QString kAlertSound = QStringLiteral("alert.wav");
const QString kEmergencySound = QStringLiteral("emergency.wav");

struct SilencingEntry {
    int kind;
    const char* key;
};

// The kinds a user may silence; upgrade, text and system notices and alerts
// always sound.
constexpr SilencingEntry kSilencing[] = {
    {0, "NOT_USE_RCV_MESSAGE_SOUND"},
    {1, "NOT_USE_RCV_FILE_SOUND"},
    {2, "NOT_USE_MY_LIST_LOGIN_SOUND"},
    {3, "NOT_USE_WHISPER_SOUND"},
    {9, "NOT_USE_MF_READ_CONFIRM_SOUND"},
    {13, "NOT_USE_RCV_GROUP_MESSAGE_SOUND"},
    {CPopupWndSoundManager::kUrgentGroupMessage, "NOT_USE_RCV_GROUP_MESSAGE_SOUND"},
    {15, "NOT_USE_NOTIFY_MAIL_SOUND"},
};

}  // namespace

CPopupWndSoundManager& CPopupWndSoundManager::Instance() {
    static CPopupWndSoundManager manager;
    return manager;
}

CPopupWndSoundManager::~CPopupWndSoundManager() {
    std::lock_guard lock(m_lock);
    if (m_sink)
        m_sink->Stop();
}

void CPopupWndSoundManager::PlayEventSound(int kind, platform::WindowHandle window) {
    std::lock_guard lock(m_lock);
    if (!IsSilenced(kind)) {
        PopupSoundSink& sink = Sink();
        // Never cut a sound short: the new one is dropped instead.
        if (!sink.IsPlaying())
            sink.Play(SoundFolder() + SoundFileOfKind(kind));
    }
    m_records.append(Record{kind, window, true});
}

void CPopupWndSoundManager::OnPopupClosed(platform::WindowHandle window) {
    std::lock_guard lock(m_lock);
    for (qsizetype at = 0; at < m_records.size(); ++at) {
        if (m_records[at].window == window) {
            m_records.removeAt(at);
            return;
        }
    }
}

void CPopupWndSoundManager::Stop() {
    std::lock_guard lock(m_lock);
    Sink().Stop();
    m_records.clear();
}

void CPopupWndSoundManager::Reset() {
    std::lock_guard lock(m_lock);
    Stop();
}

QList<CPopupWndSoundManager::Record> CPopupWndSoundManager::Records() const {
    std::lock_guard lock(m_lock);
    return m_records;
}

void CPopupWndSoundManager::SetSink(std::unique_ptr<PopupSoundSink> sink) {
    std::lock_guard lock(m_lock);
    m_sink = std::move(sink);
}

QString CPopupWndSoundManager::SilencingKeyOfKind(int kind) {
    for (const SilencingEntry& entry : kSilencing) {
        if (entry.kind == kind)
            return QString::fromLatin1(entry.key);
    }
    return QString();
}

QString CPopupWndSoundManager::SoundFileOfKind(int kind) {
    return kind == kUrgentGroupMessage ? kEmergencySound : kAlertSound;
}

QString CPopupWndSoundManager::SoundFolder() {
    return CUtil::GetModuleFolder() + QStringLiteral("Sounds/");
}

PopupSoundSink& CPopupWndSoundManager::Sink() {
    if (!m_sink) {
        m_sink = std::make_unique<CSoundEffectSink>(
            QStringList{SoundFolder() + kAlertSound, SoundFolder() + kEmergencySound});
        // The effects must go before the application object they live in.
        static const bool dropped = (qAddPostRoutine(&DropSinkAtApplicationEnd), true);
        Q_UNUSED(dropped);
    }
    return *m_sink;
}

bool CPopupWndSoundManager::IsSilenced(int kind) {
    const QString key = SilencingKeyOfKind(kind);
    return !key.isEmpty() &&
           CIniReader(CEnviromentInfo_::GetConfigFilePath()).GetBool(kSection, key, false);
}

void CPopupWndSoundManager::DropSinkAtApplicationEnd() {
    Instance().SetSink(nullptr);
}
