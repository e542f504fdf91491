#pragma once
// The codes in wParam of the messages the messenger core sends to the main
// view, the main frame and the login page (see ClientMessages.h): the core
// picks them and the windows switch on them, so both read them from here.

#include <cstdint>

namespace client_events {

// UM_NOTIFY_PACKET_WHISPER_INFO to the main view.
enum ViewEvent : std::uintptr_t {
    kChatMessage = 0,
    kStatus = 1,
    kConnect = 2,
    kIcon = 3,
    kLoginCompleted = 4,
    kWhisper = 5,
    kWhisperInvite = 6,
    kWhisperJoin = 7,
    kWhisperInfo = 8,
    kWhisperEnd = 9,
    kVideoChatRequest = 10,
    kVoiceChatRequest = 11,
    kVideoExit = 12,
    kVoiceExit = 13,
    kRequestConnectVideo = 14,
    kRequestConnectVoice = 15,
    kNickName = 16,
    kRCRequest = 17,
    kRCRequestAccept = 18,
    kRCExit = 19,
    kRequestConnectRC = 20,
    kLoginStarting = 21,
    kPhoneStatus = 26,
    kWhisperOutMessageRQ = 27,
    kWhisperOutMessageRS = 28,
    kTFOWRequest = 31,
    kTFOWRequestAccept = 32,
    kTFOWExit = 33,
    kCallDelivered = 35,
};

// UM_NOTIFY_RECEIVE_PACKET to the main frame.
enum FrameEvent : std::uintptr_t {
    kDualConnection = 1,
    kSystemAdd = 2,
    kSystemMod = 3,
    kSystemDel = 4,
    kSystemAlert = 5,
    kSystemJavaScript = 6,
    kJavaScriptSystem = 7,
    kRequestConnect = 8,
    kGroupMessage = 10,
    kCountSet = 11,
    kSystemJavaScriptFix = 12,
};

// UM_NOTIFY_LOGIN_PACKET to the login page.
enum LoginStep : std::uintptr_t {
    kWhoAreYou = 1,
    kPasswordStep = 2,
    kLoginDone = 3,
    kNoUser = 5,
    kNoPassword = 6,
    kOverflow = 7,
};

}  // namespace client_events
