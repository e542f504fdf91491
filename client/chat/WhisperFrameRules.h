#pragma once
// The chat frame's rules that need no window: the title made from the
// participants' labels, where the frame's place is written in the settings
// file, and where an attached emoticon picker goes.
//
// Pure functions, except WriteWhisperPlacement, which writes the file.

#include <functional>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class CIniWriter;

namespace whisperframe {

// The title when the chat has nobody else in it and had no title before.
inline constexpr const char* kDefaultTitle = "대화창";
inline constexpr const char* kOneOtherSuffix = " 님과의 대화";
inline constexpr const char* kManyOthersSuffix = " 님들과의 대화";
// Where the list of names is cut short.
inline constexpr const char* kMoreNames = "...";

inline constexpr const char* kPlacementSection = "WhisperInfo";
inline constexpr const char* kMaximizedKey = "WHISPER_MAXIMIZED";
inline constexpr const char* kLeftKey = "WHISPER_LEFT";
inline constexpr const char* kTopKey = "WHISPER_TOP";
inline constexpr const char* kRightKey = "WHISPER_RIGHT";
inline constexpr const char* kBottomKey = "WHISPER_BOTTOM";

// The title of a chat of `participantIds` (in their order, the own id
// among them): the labels of the others joined by ", ", cut with "..." at
// the id of index `maxNames` (the own id counts for the index), then
// " 님과의 대화", or " 님들과의 대화" when the title holds a comma. With
// nobody else: `currentTitle`, or "대화창" when that is empty.
QString MakeWhisperTitle(const QStringList& participantIds, const QString& ownId,
                         const std::function<QString(const QString&)>& labelOf,
                         const QString& currentTitle, int maxNames);

// Writes WHISPER_MAXIMIZED and, only for a window that is not maximised,
// its edges on the screen (right and bottom just outside the window), so a
// maximised window leaves the last normal place for the next chat.
void WriteWhisperPlacement(const CIniWriter& settings, const QRect& windowOnScreen, bool maximized);

// The top left of a picker of `pickerSize` whose right edge touches the
// left edge of the frame's client area and whose bottom lies on the client
// area's bottom (both on the screen).
QPoint EmoticonPickerTopLeft(const QRect& clientOnScreen, const QSize& pickerSize);

}  // namespace whisperframe
