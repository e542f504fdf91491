#include "client/chat/InviteRefusal.h"

#include "client/calls/VoiceVideoCalls.h"

namespace {

// Action link kinds of call requests waiting for an answer.
constexpr int kOwnVideoRequestLink = 1;
constexpr int kOwnVoiceRequestLink = 2;
constexpr int kIncomingVideoRequestLink = 3;
constexpr int kIncomingVoiceRequestLink = 4;

QString waitingRequestText(int linkKind) {
    switch (linkKind) {
        case kOwnVideoRequestLink:
            return QStringLiteral("화상대화를 요청중에는 새로운 참여자를 추가하실 수 없습니다.");
        case kOwnVoiceRequestLink:
            return QStringLiteral("음성대화를 요청중에는 새로운 참여자를 추가하실 수 없습니다.");
        case kIncomingVideoRequestLink:
            return QStringLiteral(
                "화상대화를 요청받고 있는 중에는 새로운 참여자를 추가하실 수 없습니다.");
        case kIncomingVoiceRequestLink:
            return QStringLiteral(
                "음성대화를 요청받고 있는 중에는 새로운 참여자를 추가하실 수 없습니다.");
        default:
            return {};
    }
}

QString runningCallText(int callState) {
    switch (callState) {
        case VoiceVideoCalls::kVideoConnected:
            return QStringLiteral("화상대화를 이용중에는 새로운 참여자를 추가하실 수 없습니다.");
        case VoiceVideoCalls::kVoiceConnected:
            return QStringLiteral("음성대화를 이용중에는 새로운 참여자를 추가하실 수 없습니다.");
        default:
            return {};
    }
}

}  // namespace

QString InviteRefusalText(std::optional<int> oldestActionLinkKind, int callState,
                          const QString& callChatKey, const QString& chatKey) {
    if (oldestActionLinkKind) {
        const QString text = waitingRequestText(*oldestActionLinkKind);
        if (!text.isEmpty())
            return text;
    }
    // A call of another chat window leaves this chat free.
    if (callChatKey.isEmpty() || callChatKey != chatKey)
        return {};
    return runningCallText(callState);
}
