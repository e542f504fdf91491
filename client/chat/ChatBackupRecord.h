#pragma once
// The saved form of a conversation, as the archive's chat item ("wb") keeps
// it: the record text (every participant with the display name, the time of
// saving, "Nothing" in place of an RTF length, the conversation as plain
// text) under its 16-digit header, then the conversation's RTF. The archive
// reads it back as a whisper backup item.
//
// A value object without windows; the file is written beside its place and
// renamed over it, so a save that fails leaves the previous backup whole.
// Any thread, one object per thread.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class QTextDocument;

class ChatBackupRecord {
public:
    // What stands where other items give the RTF length.
    static constexpr const char* kNoRtfLength = "Nothing";
    // The notice that opens every chat; a backup leaves it out.
    static constexpr const char* kStartNotice = "[알림] 대화가 시작되었습니다.";

    // (id, display name) of everybody who has taken part, in order.
    QList<QPair<QString, QString>> participants;
    // Local time of the save.
    QDateTime savedAt;
    // The conversation as the output shows it, lines ended by "\r\n".
    QString plainText;
    // The conversation as RTF.
    QByteArray rtf;

    // The record text alone, code page 949. An empty body is followed by a
    // form feed, so that the record reads back.
    QByteArray RecordText() const;
    // Header, record text and RTF: the whole file.
    QByteArray FileBytes() const;
    // Writes FileBytes() to path. False when it could not be written, with
    // errorNumber the system's error number; path keeps what it held.
    bool WriteFile(const QString& path, int& errorNumber) const;

    // "%04d년 %02d월 %02d일 %02d:%02d:%02d".
    static QString FormatTime(const QDateTime& time);
    // The conversation text that the record keeps: without the opening
    // notice and the line breaks after it.
    static QString BodyOf(const QString& plainText);
    // The plain text of a conversation with "\r\n" ending its lines and a
    // blank where a picture or other object stands.
    static QString PlainTextOf(const QTextDocument& document);
};
