#pragma once
// How a chat names its participants. The presentation method (a client-wide
// setting, 0 to 6, chosen in the participant menu) picks which of the
// user's name, department and chat name the label shows:
//   0 name                      4 chat name (name)
//   1 name department           5 chat name (name department)
//   2 name (chat name)          6 chat name
//   3 name department (chat name)
// Any other method shows "name department", and so does every method but 0
// and 1 for a user without a chat name: brackets around nothing would say
// nothing.
//
// The directory is read as it is now and never asked to fetch: the chat
// runs on the user-interface thread, which must not wait for the server. A
// user not known yet reads as unknown, with empty texts and state 0.
//
// Thread-safe (the directory copies under its own lock).

#include <QString>

QString FormatParticipantLabel(int method, const QString& name, const QString& department,
                               const QString& chatName);

// What the directory holds of one participant.
struct ParticipantEntry {
    bool known = false;
    // The whole name text, '#'-separated parts.
    QString nameText;
    // 0 offline, 1 online, 2 away, 3 meeting, 4 phone, 5 busy.
    int state = 0;
    int detail = 0;
    // The name text of the user's parent entry.
    QString department;
    // The user's chat name (nickname).
    QString chatName;
};

ParticipantEntry ReadParticipantEntry(const QString& userId);

// The row's picture in the user-state image list: the state, in the second
// set (state + 8) for an entry whose detail number is 1.
int ParticipantImageIndex(const ParticipantEntry& entry);
// The same for a state other than the directory's (the own user's own).
int ParticipantImageIndex(const ParticipantEntry& entry, int state);

// The label of the user under the current presentation method.
QString ParticipantLabel(const ParticipantEntry& entry, const QString& name);

// The name the chat's notices give the user: the short display name, or the
// id of a user still without one.
QString ParticipantNoticeName(const QString& userId, const ParticipantEntry& entry);
QString ParticipantNoticeName(const QString& userId);
