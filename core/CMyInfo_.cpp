#include "core/CMyInfo_.h"

#include "core/LockedValues.h"

namespace {

struct MyValues {
    QString userId;
    QString password;
    QString displayName;
    QString displayName2;
    QString detailName;
    QString detailName2;
    int myState = 0;
    int myValue2 = 0;
    int ownPhoneState = 1;
};

LockedValues<MyValues>& State() {
    static LockedValues<MyValues> state;
    return state;
}

template <typename T>
T Get(T MyValues::*member) {
    return State().get(member);
}

template <typename T>
void Set(T MyValues::*member, const T& value) {
    State().set(member, value);
}

void SetPair(QString MyValues::*first, QString MyValues::*second, const QString& firstText,
             const QString& secondText) {
    State().update([&](MyValues& values) {
        values.*first = firstText;
        values.*second = secondText;
    });
}

}  // namespace

QString CMyInfo_::GetUserId() {
    return Get(&MyValues::userId);
}
void CMyInfo_::SetUserId(const QString& userId) {
    Set(&MyValues::userId, userId);
}
QString CMyInfo_::GetPassword() {
    return Get(&MyValues::password);
}
void CMyInfo_::SetPassword(const QString& password) {
    Set(&MyValues::password, password);
}

QString CMyInfo_::GetDisplayName() {
    return Get(&MyValues::displayName);
}
QString CMyInfo_::GetDisplayName2() {
    return Get(&MyValues::displayName2);
}
void CMyInfo_::SetDisplayNames(const QString& first, const QString& second) {
    SetPair(&MyValues::displayName, &MyValues::displayName2, first, second);
}

QString CMyInfo_::GetDetailName() {
    return Get(&MyValues::detailName);
}
QString CMyInfo_::GetDetailName2() {
    return Get(&MyValues::detailName2);
}
void CMyInfo_::SetDetailNames(const QString& first, const QString& second) {
    SetPair(&MyValues::detailName, &MyValues::detailName2, first, second);
}

int CMyInfo_::GetMyState() {
    return Get(&MyValues::myState);
}
void CMyInfo_::SetMyState(int state) {
    Set(&MyValues::myState, state);
}
int CMyInfo_::GetMyValue2() {
    return Get(&MyValues::myValue2);
}
void CMyInfo_::SetMyValue2(int state) {
    Set(&MyValues::myValue2, state);
}

int CMyInfo_::GetOwnPhoneState() {
    return Get(&MyValues::ownPhoneState);
}
void CMyInfo_::SetOwnPhoneState(int state) {
    Set(&MyValues::ownPhoneState, state);
}

void CMyInfo_::ClearAtLogout() {
    // The presence and phone values stay: only who is logged in is forgotten.
    State().update([](MyValues& values) {
        MyValues cleared;
        cleared.myState = values.myState;
        cleared.myValue2 = values.myValue2;
        cleared.ownPhoneState = values.ownPhoneState;
        values = cleared;
    });
}
