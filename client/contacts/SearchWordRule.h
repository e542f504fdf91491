#pragma once
// The word of a user search as the search tab sends it, and the length a
// word must have. Both are plain functions of the typed text.
// Thread-safe.

#include <QString>

namespace search_word {

// The shortest word the search tab sends, in characters of code page 949
// (a Korean syllable is one character, as is a letter or a blank).
inline constexpr int kMinimumCharacters = 2;

// The typed word with its leading blanks removed, then its leading TABs,
// then every TAB and form feed left anywhere in it: in the request a TAB
// would split the fields and a form feed would end the packet.
QString wordToSend(const QString& typed);

// The number of characters of the text in code page 949: a double-byte
// character counts once, and so does a character the code page cannot hold
// (it is sent as one "?").
int codePageCharacterCount(const QString& text);

// True when the word (as wordToSend gives it) is long enough to be sent.
bool isLongEnough(const QString& word);

}  // namespace search_word
