#pragma once
// What differs between the note flow and the file flow of the send engine:
// the texts of the rows and boxes, the codes that only mark a row until its
// transfer's terminal code, the kind in the relay completion notice and in
// the web notice, and the activity packet per recipient.
// A plain value.

#include <functional>

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

struct SendFlowParameters {
    QString preparingText;  // 1001
    QString failedText;     // 1004
    QString cancelledText;  // 1005 and rows cancelled before they started
    QString refusedText;    // 1012
    // Codes that give a reason and mark the row; the row ends on the
    // terminal code its transfer reports after them.
    QMap<int, QString> reasonTexts;
    QString allDoneText;
    QString allDoneCaption;
    QString retryQuestion;
    QString retryCaption;
    // Sending refused before any row: the whole stream would reach 4 GiB.
    QString tooLargeText;
    QString tooLargeCaption;
    // Whether the size announced to a transfer counts the payload besides
    // the attached files (a note's does; a file item announces its files).
    bool totalCountsPayload = true;
    QString completionNoticeKind;  // "M" or "F" in "RCTN"
    QString webLogFlag;            // "MSG" or "FILE"
    // The activity packet of one started recipient: id, attachment names,
    // the reserved time (invalid when sent at once).
    std::function<bool(const QString&, const QStringList&, const QDateTime&)> sendActivityLog;

    static SendFlowParameters ForNotes();
    static SendFlowParameters ForFiles();
};
