#pragma once
// Adding users to a buddy group that the user picks, for the trees and lists
// that offer "add to my list" and for other programs: the own department's
// group and the groups inside it take nobody, users already in the picked
// group are left out and named in the question (or refuse the whole
// addition), and nothing is added before the user says yes.
//
// User-interface thread only.

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

class CMyListTreeCtrl;
class GroupDialogs;

struct MyListAddition {
    QStringList ids;
    // The name a user is shown by in the question; the id when unset.
    std::function<QString(const QString& id)> shownName;
    // The question about a single user reads as the one about several.
    bool askAboutOneAsAboutAll = false;
    // With users already in the picked group among new ones, nobody is
    // added and the user is told so, instead of being asked about the new.
    bool refuseWhenSomeAreIn = false;
    QObject* promptOwner = nullptr;  // may be null
};

void AddUsersToMyList(GroupDialogs& dialogs, CMyListTreeCtrl& tree, const MyListAddition& addition);
