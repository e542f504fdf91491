#pragma once
// What a contact tree asks of the main frame when the phone picture of a
// user is clicked: the logged-in user's own phone state (1 until a phone
// event for the own id changes it), a call to the users' office phones and
// the transfer of the own call there. The main frame implements it.
//
// User-interface thread only.

#include <QStringList>

class OfficePhoneCalls {
public:
    virtual ~OfficePhoneCalls() = default;
    virtual int OwnPhoneState() const = 0;
    virtual void CallOfficePhone(const QStringList& userIds) = 0;
    virtual void TransferToOfficePhone(const QStringList& userIds) = 0;
};
