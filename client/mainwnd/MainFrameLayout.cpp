#include "client/mainwnd/MainFrameLayout.h"

#include <exception>

#include "skin/SkinTexts.h"

namespace {

template <typename Value>
bool readKey(const SkinDocumentPtr& document, const QByteArray& key, Value& value) {
    return CSkinManager::GetSinglePropertyValue(
        document, SkinXPath::PropertyEx(QString::fromLatin1(key)), value);
}

bool readSizing(const SkinDocumentPtr& document, const char* state, MainFrameStateSizing& sizing) {
    const QByteArray prefix = QByteArrayLiteral("mainwnd_") + state + "_status_";
    return readKey(document, prefix + "default_width", sizing.width) &&
           readKey(document, prefix + "default_height", sizing.height) &&
           readKey(document, prefix + "is_minimized", sizing.minimizingAllowed) &&
           readKey(document, prefix + "is_maximized", sizing.maximizingAllowed) &&
           readKey(document, prefix + "is_resizing", sizing.resizingAllowed);
}

// In the order of TrayIconKind.
constexpr const char* kTrayIconKeys[kTrayIconCount] = {
    "mainwnd_user_state_phone_icon",   "mainwnd_user_state_other_icon",
    "mainwnd_user_state_online_icon",  "mainwnd_user_state_absent_icon",
    "mainwnd_user_state_meeting_icon", "mainwnd_user_state_offline_icon",
};

// In the order of StatePicture.
constexpr const char* kStatePictureKeys[kStatePictureCount] = {
    "mainwnd_usi_phone",      "mainwnd_usi_phone2",      "mainwnd_usi_other",
    "mainwnd_usi_other2",     "mainwnd_usi_online",      "mainwnd_usi_online2",
    "mainwnd_usi_absent",     "mainwnd_usi_absent2",     "mainwnd_usi_meeting",
    "mainwnd_usi_meeting2",   "mainwnd_usi_offline",     "mainwnd_usi_offline2",
    "mainwnd_usi_group_open", "mainwnd_usi_group_close",
};

bool readAll(const SkinDocumentPtr& document, MainFrameLayout& layout) {
    if (!readSizing(document, "login", layout.loggedIn) ||
        !readSizing(document, "logout", layout.loggedOut) ||
        !readKey(document, "mainwnd_adjust_opening_position", layout.adjustOpeningPosition) ||
        !readKey(document, "mainwnd_opening_position_offset", layout.openingPositionOffset))
        return false;
    for (int i = 0; i < kTrayIconCount; ++i) {
        if (!readKey(document, kTrayIconKeys[i], layout.trayIconFiles[i]))
            return false;
    }
    for (int i = 0; i < kStatePictureCount; ++i) {
        if (!readKey(document, kStatePictureKeys[i], layout.statePictureFiles[i]))
            return false;
    }
    return readKey(document, "mainwnd_title_link_method", layout.linkMethod) &&
           readKey(document, "mainwnd_title_link_area", layout.linkArea);
}

}  // namespace

QString MainFrameLayoutReader::ReadFailedText() {
    return QString::fromUtf8(skintext::kParseError).arg(QStringLiteral("CMainFrame"));
}

std::optional<MainFrameLayout> MainFrameLayoutReader::Read(const SkinDocumentPtr& document,
                                                           QString& errorText) {
    MainFrameLayout layout;
    bool read = false;
    if (document) {
        try {
            read = readAll(document, layout);
        } catch (const std::exception&) {
            read = false;
        }
    }
    if (!read) {
        errorText = ReadFailedText();
        return std::nullopt;
    }
    return layout;
}
