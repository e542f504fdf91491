#pragma once
// Small text and folder helpers shared by the client's windows and services:
// splitting texts, the program and per-user data folders, cutting a text to a
// number of characters and checking an IPv4 address text.
// Stateless; thread-safe.

#include <QString>
#include <QStringList>

class CUtil {
public:
    virtual ~CUtil() = default;

    // Appends the pieces of text between occurrences of delimiter to pieces
    // (which is not emptied first). An empty delimiter means ",". Empty
    // pieces before a delimiter are kept only when keepEmpty is set; an
    // empty rest after the last delimiter is never appended.
    static void SplitString(const QString& text, const QString& delimiter, QStringList& pieces,
                            bool keepEmpty);

    // The folder of the running program, ending with "/".
    static QString GetModuleFolder();
    // The folder of the per-user data files, ending with "/": the program
    // folder when the user may write there, else the XDG data folder + the
    // program folder's own name.
    static QString GetUserDataFolder();

    // The first count characters of text. A character outside the basic
    // plane (a surrogate pair) counts as one and is never split.
    static QString LeftChars(const QString& text, int count);

    // True for exactly four "."-separated parts of one to three decimal
    // digits, each at most 255.
    static bool IsValidIPAddress(const QString& text);
};
