#pragma once
// The options that belong to one user account rather than to the
// installation: the buddy-list filter toggle, the expanded or collapsed
// state of each buddy-list group, the SMS texts (kept only when the server
// enables SMS) and the automatic answer to chat requests while away or busy
// (two switches, the text and its font). They live in "<user id>.cfg" in the
// data folder, five lines of code page 949 text ending in CR LF; the SMS line
// and the answer line are enciphered with the text cipher:
//
//   1  "1" when the list filter is on, else "0"
//   2  "<group>|<state>||" for every group, in byte order of the names
//   3  empty
//   4  the SMS texts joined with "||", or empty
//   5  away||busy||face||size||colour||strike-out||underline||bold||italic||
//      charset||answer text
//
// The answer text is everything after the tenth "||" of line 5, so a text
// that itself holds "||" reads back whole; a group name that holds "|" or
// "||" reads back whole as well (its state is the number after its last
// "|"). Readers that cut at the first "|" still read every line.
//
// Threads: used on the user-interface thread; `lock_` guards every member,
// so a call from another thread is safe too. The lock is a leaf: the
// server's SMS setting is read from the directory before it is taken.

#include <cstdint>
#include <map>
#include <mutex>

#include <QString>
#include <QStringList>

class CUserConfigurationAgent {
public:
    // Group states.
    static constexpr int kGroupExpanded = 7;
    static constexpr int kGroupCollapsed = 6;

    // The font of the automatic answer.
    struct FontInfo {
        QString face = QStringLiteral("굴림");
        int size = 100;
        int colour = 0;  // RGB value
        int strikeOut = 0;
        int underline = 0;
        int bold = 0;
        int italic = 0;
        std::uint8_t charset = 129;

        friend bool operator==(const FontInfo&, const FontInfo&) = default;
    };

    // The process-wide agent, created on first use.
    static CUserConfigurationAgent& Instance();

    // An agent of its own; the program uses Instance().
    CUserConfigurationAgent() = default;
    virtual ~CUserConfigurationAgent() = default;
    CUserConfigurationAgent(const CUserConfigurationAgent&) = delete;
    CUserConfigurationAgent& operator=(const CUserConfigurationAgent&) = delete;

    // Resets, then reads the user's file. False only for an empty user id; a
    // missing file, or lines that are missing or do not decipher, leave the
    // reset values in place.
    bool Load(const QString& userId);
    // Writes the loaded user's file in full (never half a file). False when
    // no user is loaded or the file cannot be written.
    bool Save();
    bool IsLoaded();
    // Forgets the user, the group states, the filter toggle, the answer text
    // and both answer switches; the SMS texts only while the server enables
    // SMS. The font stays.
    void Reset();

    bool GetListFilter();
    void SetListFilter(bool on);

    // The stored state of a group; kGroupCollapsed for a group never stored.
    int GetUserValue(const QString& groupName);
    void SetUserValue(const QString& groupName, int state);

    // The automatic answer.
    QString GetText();
    void SetText(const QString& text);
    // Answer while busy (when the text is not empty).
    bool GetFlagA();
    void SetFlagA(bool on);
    // Answer while away (also with an empty text).
    bool GetFlagB();
    void SetFlagB(bool on);
    FontInfo GetFontInfo();
    void SetFontInfo(const FontInfo& font);
    // The chat font descriptor of the answer font: "1"/"0" for bold, italic,
    // strike-out and underline ("1" only for exactly 1), then the size as
    // "%05d", the colour as "%010lu", the charset as "%06d" and the face.
    QString FormatFontInfo();

    // The options file of a user: data folder + the id as a plain name + ".cfg".
    static QString FilePathFor(const QString& userId);

private:
    // Names ordered by their code page 949 bytes, as the file lists them.
    struct ByStoredBytes {
        bool operator()(const QString& a, const QString& b) const;
    };

    void ResetLocked(bool smsEnabled);
    void ReadGroupStates(const QString& line);
    void ReadSmsTexts(const QString& line);
    void ReadAnswer(const QString& line);
    QByteArray FileBytes(bool smsEnabled) const;
    QString GroupStatesLine() const;
    QString AnswerLine() const;

    std::mutex lock_;
    QString userId_;
    bool listFilter_ = false;
    std::map<QString, int, ByStoredBytes> groupStates_;
    QStringList smsTexts_;
    QString answerText_;
    bool busyAnswer_ = false;
    bool awayAnswer_ = false;
    FontInfo font_;
};
