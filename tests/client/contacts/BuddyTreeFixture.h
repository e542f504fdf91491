#pragma once
// A directory for the buddy-tree tests, filled in the process (no server):
// the logged-in user "me" in department D1, three colleagues there with the
// sort orders 10, 20 and 60, three users of department D2 (w in no list), a user of the
// hidden department and an id the organisation does not know; the own
// groups "내부서" (key 1), "동료" (key 17) and "프로젝트" with the sub-group
// "이전"; a group without a name; the favourite folder "자주 연락". The user
// x sits in two own groups and among the favourites.
//
// A tree is read back as lines, two blanks of indent per level: a group as
// its label, a user as "id@image".

#include <initializer_list>
#include <ostream>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/contacts/CMyListTreeCtrl.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace buddytest {

inline void addDepartment(const QString& id, const QString& name, const QString& order) {
    CDBEmulator::Instance().AddOrganization(id, QStringLiteral("0"), QString(), QStringLiteral("7"),
                                            name, order);
}

inline void addUser(const QString& id, const QString& department, int state, const QString& name,
                    const QString& order) {
    CDBEmulator::Instance().AddOrganization(id, department, QString(), QString::number(state), name,
                                            order, QStringLiteral("10"), QString());
}

inline void addFolder(const QString& key, const QString& parent, const QString& name) {
    CDBEmulator::Instance().AddMyFolder(key, parent, name, QStringLiteral("6"));
}

// A my-folder user row carries the user's name text and presence.
inline void addMember(const QString& userId, const QString& folder) {
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.AddMyFolder(userId, folder, directory.GetUserName(userId),
                          QString::number(directory.GetKnownUserState(userId)));
}

inline void addFavoriteFolder(const QString& key, const QString& name) {
    CDBEmulator::Instance().AddFavorite(key, QStringLiteral("0"), QString(), QStringLiteral("6"),
                                        name, QString());
}

inline void addFavoriteUser(const QString& userId, const QString& folder) {
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.AddFavorite(userId, folder, QString(),
                          QString::number(directory.GetKnownUserState(userId)),
                          directory.GetUserName(userId), QString());
}

inline QStringList dumpTree(CMyListTreeCtrl& tree) {
    QStringList lines;
    const auto walk = [&](auto&& self, TreeItem first, int depth) -> void {
        for (auto item = first; item; item = tree.GetNextSiblingItem(item)) {
            const QString indent(depth * 2, u' ');
            const _tagTreeData* record = tree.GetItemData(item);
            if (tree.IsUserItem(item) && record)
                lines.append(indent + record->strID + u'@' +
                             QString::number(tree.GetItemImage(item)));
            else
                lines.append(indent + tree.GetItemText(item));
            self(self, tree.GetChildItem(item), depth + 1);
        }
    };
    walk(walk, tree.GetChildItem(kTreeRoot), 0);
    return lines;
}

inline QString joined(const QStringList& lines) {
    return lines.join(u'\n');
}

inline QStringList lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out.append(QString::fromUtf8(text));
    return out;
}

class BuddyTreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CDBEmulator::Instance().Clear();
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
        platform::setPrompt(&prompt);

        addDepartment(QStringLiteral("D1"), QStringLiteral("개발팀"), QStringLiteral("1"));
        addDepartment(QStringLiteral("D2"), QStringLiteral("영업팀"), QStringLiteral("2"));
        addUser(QStringLiteral("me"), QStringLiteral("D1"), 1, QStringLiteral("나"),
                QStringLiteral("5"));
        addUser(QStringLiteral("a"), QStringLiteral("D1"), 1, QStringLiteral("가영"),
                QStringLiteral("10"));
        addUser(QStringLiteral("b"), QStringLiteral("D1"), 0, QStringLiteral("나영"),
                QStringLiteral("20"));
        addUser(QStringLiteral("c"), QStringLiteral("D1"), 0, QStringLiteral("다영"),
                QStringLiteral("60"));
        addUser(QStringLiteral("x"), QStringLiteral("D2"), 1, QStringLiteral("사영"),
                QStringLiteral("50"));
        addUser(QStringLiteral("y"), QStringLiteral("D2"), 0, QStringLiteral("자영"),
                QStringLiteral("30"));
        addUser(QStringLiteral("w"), QStringLiteral("D2"), 1, QStringLiteral("아영"),
                QStringLiteral("40"));
        addUser(QStringLiteral("h"), QStringLiteral("HIDDEN"), 1, QStringLiteral("숨김"),
                QStringLiteral("1"));

        addFolder(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("내부서"));
        addFolder(QStringLiteral("17"), QStringLiteral("0"), QStringLiteral("동료"));
        addMember(QStringLiteral("y"), QStringLiteral("17"));
        addMember(QStringLiteral("x"), QStringLiteral("17"));
        addMember(QStringLiteral("h"), QStringLiteral("17"));
        CDBEmulator::Instance().AddMyFolder(QStringLiteral("ghost"), QStringLiteral("17"),
                                            QStringLiteral("유령"), QStringLiteral("1"));
        addFolder(QStringLiteral("M2"), QStringLiteral("0"), QStringLiteral("프로젝트"));
        addFolder(QStringLiteral("M3"), QStringLiteral("M2"), QStringLiteral("이전"));
        addMember(QStringLiteral("x"), QStringLiteral("M3"));
        addMember(QStringLiteral("b"), QStringLiteral("M3"));
        addFolder(QStringLiteral("E"), QStringLiteral("0"), QString());

        addFavoriteFolder(QStringLiteral("F1"), QStringLiteral("자주 연락"));
        addFavoriteUser(QStringLiteral("x"), QStringLiteral("F1"));
        addFavoriteUser(QStringLiteral("a"), QStringLiteral("F1"));
    }

    void TearDown() override {
        platform::setPrompt(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
    }

    // The change that the packet worker makes before the tree hears of it.
    void changePresence(const QString& userId, int state) {
        CDBEmulator::Instance().SetUserState(userId, state, QString());
        tree.UpdateUserStatus(userId, state, CDBEmulator::GetStatusText(state));
    }

    platform::ScriptedPrompt prompt;
    CUserConfigurationAgent configuration;
    CMyListTreeCtrl tree{configuration};
};

}  // namespace buddytest
