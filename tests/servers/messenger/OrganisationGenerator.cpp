#include "tests/servers/messenger/OrganisationGenerator.h"

#include <algorithm>
#include <array>

namespace messengerserver {
namespace {

constexpr int kTopDepartments = 8;
constexpr int kChildrenPerDepartment = 5;
constexpr int kUsersWithFolders = 10;
constexpr int kRowsPerFolder = 5;

constexpr std::array kSurnames{u"김", u"이", u"박", u"최", u"정", u"강", u"조", u"윤", u"장",
                               u"임", u"한", u"오", u"서", u"신", u"권", u"황", u"안", u"송"};
constexpr std::array kSyllables{u"민", u"서", u"준", u"지", u"현", u"우", u"도", u"하",
                                u"윤", u"예", u"수", u"영", u"진", u"성", u"은", u"재",
                                u"혜", u"경", u"태", u"호", u"빈", u"아", u"연", u"훈"};
constexpr std::array kPositions{u"사원", u"주임", u"대리", u"과장", u"차장", u"부장", u"팀장"};
constexpr std::array kFields{u"경영지원", u"영업", u"개발", u"연구", u"생산", u"품질",
                             u"마케팅",   u"인사", u"재무", u"구매", u"물류", u"고객지원"};
constexpr std::array kLevelWords{u"본부", u"실", u"부", u"팀", u"파트"};
constexpr std::array kPhoneFields{u"", u"0", u"10", u"31", u"41", u"21", u"1"};
constexpr std::array kNicknames{u"열정", u"커피중", u"출장중", u"회의실", u"점심"};

QString fromTable(const auto& table, int index) {
    return QString::fromUtf16(table[static_cast<std::size_t>(index) % table.size()]);
}

QString padded(QChar prefix, int number, int width) {
    return prefix + QString::number(number).rightJustified(width, u'0');
}

struct Tree {
    QList<int> level;   // depth of each department, 0 at the top
    QList<int> parent;  // index of the parent, -1 at the top
};

Tree departmentTree(int count) {
    Tree tree;
    for (int i = 0; i < count; ++i) {
        const int parent =
            i < kTopDepartments ? -1 : (i - kTopDepartments) / kChildrenPerDepartment;
        tree.parent.append(parent);
        tree.level.append(parent < 0 ? 0 : tree.level[parent] + 1);
    }
    return tree;
}

QString departmentName(int index, int level) {
    const int levelWord = std::min<int>(level, static_cast<int>(kLevelWords.size()) - 1);
    return fromTable(kFields, index) + QString::number(index / kFields.size() + 1) +
           fromTable(kLevelWords, levelWord);
}

QString personName(int index) {
    return fromTable(kSurnames, index) + fromTable(kSyllables, index / 3 + 1) +
           fromTable(kSyllables, index * 7 + 5);
}

// Returns the departments' names in order.
QStringList addDepartments(Organisation& organisation, int count) {
    const Tree tree = departmentTree(count);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString parent = tree.parent[i] < 0
                                   ? kTopParentId
                                   : OrganisationGenerator::departmentId(tree.parent[i] + 1);
        names.append(departmentName(i, tree.level[i]));
        organisation.addDepartment({OrganisationGenerator::departmentId(i + 1), parent,
                                    tree.level[i] == 0 ? 7 : 6, QString::number(i % 100),
                                    names.last()});
    }
    return names;
}

void addUsers(Organisation& organisation, int count, const QStringList& departments,
              const QString& nameWord) {
    const QString nameEnd = nameWord.isEmpty() ? QString() : u' ' + nameWord;
    for (int i = 0; i < count; ++i) {
        const int department = i % static_cast<int>(departments.size());
        const bool hidden = (i + 1) % 1000 == 0;
        const QString name = QStringLiteral("%1:%2#%3#%4#내선 %5")
                                 .arg(personName(i) + nameEnd)
                                 .arg(i + 1)
                                 .arg(fromTable(kPositions, i / 5))
                                 .arg(departments[department])
                                 .arg(1000 + i % 9000);
        organisation.addUser(
            {OrganisationGenerator::userId(i + 1),
             hidden ? kHiddenParentId : OrganisationGenerator::departmentId(department + 1),
             OrganisationGenerator::kPassword, (i * 5 + i / 7) % 6,
             QString::number(i / departments.size()), fromTable(kPhoneFields, i / 2),
             i % 7 == 3 ? fromTable(kNicknames, i / 7) : QString(), name});
    }
}

void addFolders(Organisation& organisation, int users) {
    const int owners = std::min(users, kUsersWithFolders);
    for (int owner = 1; owner <= owners; ++owner) {
        const QString ownerId = OrganisationGenerator::userId(owner);
        const auto member = [users, owner](int k) {
            return OrganisationGenerator::userId((owner + k * 17) % users + 1);
        };
        organisation.addFavourite({ownerId, FolderRowKind::Folder, QStringLiteral("F1"),
                                   kTopFolderId, QStringLiteral("즐겨찾기")});
        organisation.addMyFolderRow({ownerId, FolderRowKind::Folder, QStringLiteral("M1"),
                                     kTopFolderId, QStringLiteral("동료")});
        organisation.addMyFolderRow({ownerId, FolderRowKind::Folder, QStringLiteral("M2"),
                                     kTopFolderId, QStringLiteral("프로젝트")});
        // In a small organisation members repeat; the repeats are refused.
        for (int k = 1; k <= kRowsPerFolder; ++k) {
            organisation.addFavourite(
                {ownerId, FolderRowKind::User, member(k), QStringLiteral("F1"), {}});
            organisation.addMyFolderRow(
                {ownerId, FolderRowKind::User, member(k), QStringLiteral("M1"), {}});
            organisation.addMyFolderRow({ownerId,
                                         FolderRowKind::User,
                                         member(k + kRowsPerFolder),
                                         QStringLiteral("M2"),
                                         {}});
        }
    }
}

void addConfiguration(Organisation& organisation) {
    for (const char* line :
         {"PROXYSERVER:127.0.0.1", "PROXY_PORT:15100", "P2P_PORT:15200", "USE_POSITION:Y",
          "USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:4|5", "USE_DETAIL_INFO_DELIMITER:/",
          "MAX_FILE:10", "USE_RELAY:N", "IS_USE_REMOTECONTROL:Y"})
        organisation.addConfigLine(QString::fromLatin1(line));
}

}  // namespace

QString OrganisationGenerator::departmentId(int number) {
    return padded(u'D', number, 5);
}

QString OrganisationGenerator::userId(int number) {
    return padded(u'u', number, 6);
}

Organisation OrganisationGenerator::generate(int users, int departments, const QString& nameWord) {
    users = std::max(users, 0);
    departments = std::max(departments, users > 0 ? 1 : 0);
    Organisation organisation;
    const QStringList departmentNames = addDepartments(organisation, departments);
    addUsers(organisation, users, departmentNames, nameWord);
    addFolders(organisation, users);
    addConfiguration(organisation);
    return organisation;
}

}  // namespace messengerserver
