#pragma once
// Whether users may be invited into a chat now, and if not, the text the
// user is shown. A waiting call request (the oldest action link of the chat)
// or a call running in this very chat keeps the participants as they are,
// because a call is made between the participants it started with.
//
// A pure function; any thread.

#include <optional>

#include <QString>

// `oldestActionLinkKind`: the kind of the chat's oldest action link, none
// without links. `callState` (a VoiceVideoCalls::CallState value) and
// `callChatKey` describe the call manager's current call; `chatKey` is this
// chat's key. Empty when inviting is allowed.
QString InviteRefusalText(std::optional<int> oldestActionLinkKind, int callState,
                          const QString& callChatKey, const QString& chatKey);
