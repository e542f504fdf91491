#pragma once
// The logged-in user's own values: id, password, the two name pairs and the
// presence state (0 offline, 1 online, 2 away, 3 in a meeting, 4 on the
// phone, 5 busy) with the state to restore after automatic away, and the
// user's own phone state. All texts are empty and the presence numbers 0
// until set; nothing is validated or stored here.
//
// Thread-safe: written on the user-interface thread, read from any thread;
// one lock guards every value, so a reader never sees a half-written text.

#include <QString>

class CMyInfo_ {
public:
    CMyInfo_() = delete;

    static QString GetUserId();
    static void SetUserId(const QString& userId);
    static QString GetPassword();
    static void SetPassword(const QString& password);

    // The display-name pair: GetDisplayName gives the first text.
    static QString GetDisplayName();
    static QString GetDisplayName2();
    static void SetDisplayNames(const QString& first, const QString& second);

    static QString GetDetailName();
    static QString GetDetailName2();
    static void SetDetailNames(const QString& first, const QString& second);

    static int GetMyState();
    static void SetMyState(int state);
    // The presence state from before the idle check switched to away.
    static int GetMyValue2();
    static void SetMyValue2(int state);
    // The user's own phone state as the phone-state events give it (0 no
    // phone, 1 available, 3 busy, 4 unavailable); 1 until an event for the
    // own id changes it. The trees call when it is 1 and transfer otherwise.
    static int GetOwnPhoneState();
    static void SetOwnPhoneState(int state);

    // Logout: empties the user id, the password and both name pairs in one
    // step; the presence and phone values keep their last contents.
    static void ClearAtLogout();
};
