#pragma once
// The packets that the server passes from one user to another, and how: a
// client names the recipient in one field; the recipient's newest logged-in
// session gets the packet with the sender's logged-in id in one field (the
// recipient's own for most, field 1 for "RCTN", whose field 2 stays the
// recipient). Chats and their calls name the recipient first, but the call
// pairings, which carry the chat key first and the peer second:
//   "Whisper" peer font text key, "WhisperInvite" peer invitees key,
//   "WhisperJoin" peer participants key, "WhisperInfo" peer key word,
//   "WhisperEnd" peer key, "WhisperOutMessageRQ" peer key requester...
//   (the absence request, with the users to answer), "WhisperOutMessageRS"
//   peer font text key (the absence answer), "VideoChatRequest"/"VoiceChatRequest" peer key,
//   "VideoExit"/"VoiceExit" peer key[::reason], "RCRequest"/"RCRequestAccept"
//   peer key, "RCExit" peer kind key reason;
//   "RequestConnectVideo"/"RequestConnectVoice"/"RequestConnectRC" key peer
//   pairing;
//   "TFOW_Request" peer offer key (the files offered inside a chat),
//   "TFOW_RequestAccept" peer number sequence key, "TFOW_Exit" peer
//   kind::number::sequence key reason (the reason may be empty);
//   "RequestConnect" peer n [window], "RCTN" sender recipient kind.
// Shorter packets are dropped. Plain data.

#include <array>

#include <QByteArray>
#include <QByteArrayList>

namespace messengerserver {

struct PassOnRule {
    const char* command;
    qsizetype fields;          // at least, the command word included
    qsizetype recipientField;  // names the recipient as it comes
    qsizetype senderField;     // holds the sender's id as it goes out
};

inline constexpr std::array kPassOnRules{
    PassOnRule{"RequestConnect", 3, 1, 1},
    PassOnRule{"RCTN", 4, 2, 1},
    PassOnRule{"Whisper", 5, 1, 1},
    PassOnRule{"WhisperInvite", 4, 1, 1},
    PassOnRule{"WhisperJoin", 4, 1, 1},
    PassOnRule{"WhisperInfo", 4, 1, 1},
    PassOnRule{"WhisperEnd", 3, 1, 1},
    PassOnRule{"WhisperOutMessageRQ", 4, 1, 1},
    PassOnRule{"WhisperOutMessageRS", 5, 1, 1},
    PassOnRule{"VideoChatRequest", 3, 1, 1},
    PassOnRule{"VoiceChatRequest", 3, 1, 1},
    PassOnRule{"VideoExit", 3, 1, 1},
    PassOnRule{"VoiceExit", 3, 1, 1},
    PassOnRule{"RequestConnectVideo", 4, 2, 2},
    PassOnRule{"RequestConnectVoice", 4, 2, 2},
    PassOnRule{"RCRequest", 3, 1, 1},
    PassOnRule{"RCRequestAccept", 3, 1, 1},
    PassOnRule{"RCExit", 5, 1, 1},
    PassOnRule{"RequestConnectRC", 4, 2, 2},
    PassOnRule{"TFOW_Request", 4, 1, 1},
    PassOnRule{"TFOW_RequestAccept", 5, 1, 1},
    PassOnRule{"TFOW_Exit", 5, 1, 1},
};

// The rule for the packet's command; nullptr when it is not passed on or
// too short.
inline const PassOnRule* passOnRuleFor(const QByteArrayList& packet) {
    for (const PassOnRule& rule : kPassOnRules) {
        if (packet[0] == rule.command)
            return packet.size() >= rule.fields ? &rule : nullptr;
    }
    return nullptr;
}

}  // namespace messengerserver
