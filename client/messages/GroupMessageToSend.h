#pragma once
// A group message as the composition window hands it to the upload dialog
// (CSendGroupMessageTransferDlg): the receivers in list order, the title
// and body as typed (the dialog escapes TAB and form feed), the
// attachments in list order, and the urgent and keep-copy choices.
// Plain values.

#include <QList>
#include <QString>
#include <QtGlobal>

struct GroupMessageToSend {
    struct Receiver {
        bool user = false;  // false: a department
        QString id;
        QString name;
        // Departments only: the department and every department below it.
        bool withSubDepartments = false;
    };
    struct Attachment {
        QString fileName;
        QString path;  // full path of the file to upload
        quint64 size = 0;
    };

    QList<Receiver> receivers;
    QString title;
    QString body;
    QList<Attachment> attachments;
    bool urgent = false;
    bool keepCopy = false;  // a sent-group-message file in the archive
};
