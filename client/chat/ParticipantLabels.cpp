#include "client/chat/ParticipantLabels.h"

#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "core/TreeData.h"

namespace {

constexpr int kSecondImageSet = 8;

QString nameAndDepartment(const QString& name, const QString& department) {
    return QStringLiteral("%1 %2").arg(name, department);
}

}  // namespace

QString FormatParticipantLabel(int method, const QString& name, const QString& department,
                               const QString& chatName) {
    if (method == 0)
        return name;
    if (method == 1 || chatName.isEmpty())
        return nameAndDepartment(name, department);
    switch (method) {
        case 2:
            return QStringLiteral("%1 (%2)").arg(name, chatName);
        case 3:
            return QStringLiteral("%1 %2 (%3)").arg(name, department, chatName);
        case 4:
            return QStringLiteral("%1 (%2)").arg(chatName, name);
        case 5:
            return QStringLiteral("%1 (%2 %3)").arg(chatName, name, department);
        case 6:
            return chatName;
        default:
            return nameAndDepartment(name, department);
    }
}

ParticipantEntry ReadParticipantEntry(const QString& userId) {
    ParticipantEntry entry;
    CDBEmulator& directory = CDBEmulator::Instance();
    _tagTreeData user;
    if (userId.isEmpty() || !directory.GetKnownUserInfo(userId, user))
        return entry;
    entry.known = true;
    entry.nameText = user.strName;
    entry.state = user.nState;
    entry.detail = user.nDetail;
    entry.chatName = user.strNickName;
    _tagTreeData parent;
    if (!user.strParentID.isEmpty() && directory.GetKnownUserInfo(user.strParentID, parent))
        entry.department = parent.strName;
    return entry;
}

int ParticipantImageIndex(const ParticipantEntry& entry) {
    return ParticipantImageIndex(entry, entry.state);
}

int ParticipantImageIndex(const ParticipantEntry& entry, int state) {
    return entry.detail == 1 ? state + kSecondImageSet : state;
}

QString ParticipantLabel(const ParticipantEntry& entry, const QString& name) {
    return FormatParticipantLabel(
        CQuarrowMessengerApp::Instance().GetWhisperInviteUserPresentationMethod(), name,
        entry.department, entry.chatName);
}

QString ParticipantNoticeName(const QString& userId, const ParticipantEntry& entry) {
    const QString name = FormatUserDisplayName(entry.nameText, 1);
    return name.isEmpty() ? userId : name;
}

QString ParticipantNoticeName(const QString& userId) {
    return ParticipantNoticeName(userId, ReadParticipantEntry(userId));
}
