#pragma once
// The numbers of the chat windows: control and command ids, timers, private
// messages and limits. One place, so that the frame, the view and its parts
// agree.

#include <cstdint>

#include <QString>

#include "platform/WindowMessages.h"

namespace chat {

// --- frame ---
inline constexpr int kTopMostCommand = 21096;
inline constexpr int kViewControlId = 20005;
inline constexpr std::uintptr_t kFlashTimer = 14001;
inline constexpr int kFlashPeriodMs = 600;

// --- messages the frame and the view handle ---
inline constexpr std::uint32_t UM_SKIN_CHANGED = platform::WM_USER + 607;
inline constexpr std::uint32_t UM_ENABLE_WHISPER_VIEW = platform::WM_USER + 720;
inline constexpr std::uint32_t UM_DISABLE_WHISPER_VIEW = platform::WM_USER + 721;
inline constexpr std::uint32_t UM_SHOW_INVITE_DIALOG = platform::WM_USER + 718;
inline constexpr std::uint32_t UM_DROP_INVITE_USERS = platform::WM_USER + 722;
inline constexpr std::uint32_t UM_PRESENTATION_METHOD_CHANGED = platform::WM_USER + 738;
inline constexpr std::uint32_t UM_USER_PICTURE_ARRIVED = platform::WM_USER + 811;
// From the call manager to the chat that owns the call (sent): wParam 1
// connected, 2 a failure with its code in lParam.
inline constexpr std::uint32_t UM_V2CHAT_STATUS = platform::WM_USER + 810;

// --- view commands ---
inline constexpr int kSendCommand = 21003;
inline constexpr int kPrintCommand = 21010;
inline constexpr int kFontCommand = 21017;
inline constexpr int kSendFileCommand = 21018;
inline constexpr int kSaveCommand = 21019;
inline constexpr int kInviteCommand = 21020;
inline constexpr int kToggleParticipantsCommand = 21021;
inline constexpr int kVideoChatCommand = 21042;
inline constexpr int kVoiceChatCommand = 21043;
inline constexpr int kEmoticonCommand = 21048;
inline constexpr int kRemoteControlCommand = 21069;
inline constexpr int kEditCopyCommand = 57634;
inline constexpr int kEditCutCommand = 57635;
inline constexpr int kEditPasteCommand = 57637;
inline constexpr int kEditUndoCommand = 57643;
inline constexpr int kAddUserCommand = 32816;
inline constexpr int kUserInfoCommand = 32906;
inline constexpr int kChangeMyPictureCommand = 33011;
inline constexpr int kFirstPresentationCommand = 33031;  // method 0
inline constexpr int kLastPresentationCommand = 33037;   // method 6
inline constexpr int kOutputCopyCommand = 32849;
inline constexpr int kOutputSelectAllCommand = 32850;

// --- view controls ---
inline constexpr int kOutputControlId = 21022;
inline constexpr int kParticipantListControlId = 21023;
inline constexpr int kInputControlId = 21024;

// --- view timers ---
inline constexpr std::uintptr_t kStatusClearTimer = 7018;
inline constexpr int kStatusClearMs = 20000;
inline constexpr std::uintptr_t kCaretToEndTimer = 7019;
inline constexpr int kCaretToEndMs = 10;
inline constexpr std::uintptr_t kVideoSilenceTimer = 7024;
inline constexpr int kVideoSilenceMs = 1500;
inline constexpr std::uintptr_t kScrollToBottomTimer = 7025;
inline constexpr int kScrollToBottomMs = 25;
inline constexpr std::uintptr_t kMarkDuplicationTimer = 7027;
inline constexpr int kDefaultMarkDuplicationMs = 180000;

// --- notices ---
// The prefix argument of the view's notices that puts "[알림] " before the
// text, and the break that parts a notice from what the output shows.
inline constexpr int kWithNoticePrefix = 1;
inline const QString kNoticeSeparator = QStringLiteral("\r\n\r\n");

// --- messages ---
// A short message travels as plain text up to this many code page 949 bytes.
inline constexpr int kPlainMessageMaxBytes = 400;
// RTF travels in pieces of this many bytes.
inline constexpr int kRtfPieceBytes = 800;
// The most pieces a peer may announce for one message (800 bytes each:
// 8 MB of RTF); larger announcements are dropped and logged.
inline constexpr int kMaxRtfPieces = 10000;
// Each collection makes room for every piece it announces: one sender holds
// at most this many open at once, and its further first pieces are dropped
// and logged until one ends.
inline constexpr int kMaxOpenRtfCollectionsPerSender = 4;
// The input takes at most this many characters.
inline constexpr int kInputMaxCharacters = 400;
// Paragraphs of shown RTF messages are indented by this many twips.
inline constexpr int kMessageIndentTwips = 200;

// --- participants ---
inline constexpr int kParticipantColumnWidth = 170;
inline constexpr int kTitleMaxNames = 10;

// --- files offered inside a chat ---
// One offer holds at most this many files, sent or received (a larger
// received offer is refused whole).
inline constexpr int kMaxOfferedFiles = 50;
// A chat sends at most this many accepted files at once.
inline constexpr int kMaxConnectedTfowSends = 10;

}  // namespace chat
