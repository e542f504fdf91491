#include "client/contacts/CSelectGroupDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

#include "client/contacts/CAddGroupDlg.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/UserTreeRules.h"
#include "controls/DialogUnits.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/MenuItemList.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "platform/Prompt.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"

namespace {

const QString kCaption = QStringLiteral("위치 지정");
const QString kAddPrompt = QStringLiteral("사용자를 추가하시려는 그룹을 지정하여 주세요.");
const QString kMovePrompt = QStringLiteral("사용자를 이동하시려는 그룹을 지정하여 주세요.");
const QString kUsersLabel = QStringLiteral("사용자(&U) :");
const QString kGroupsLabel = QStringLiteral("그룹(&G) :");
const QString kNameColumn = QStringLiteral("이름");
const QString kAddTopGroupText = QStringLiteral("최상위 그룹 추가하기(&A)");
const QString kOkText = QStringLiteral("확인(&O)");
const QString kCancelText = QStringLiteral("취소(&C)");
const QString kNoGroupText =
    QStringLiteral("그룹이 선택되지 않았습니다.\r\n사용자를 %1하시려는 그룹을 지정하여 주세요.");
const QString kAddWord = QStringLiteral("추가");
const QString kMoveWord = QStringLiteral("이동");
const QString kTopGroupFailedText = QStringLiteral(
    "그룹을 추가하는 도중 오류가 발생하였습니다.\r\n새그룹 추가하기가 실패하였습니다.");
const QString kSubGroupFailedText = QStringLiteral(
    "하위 그룹을 추가하는 도중 오류가 발생하였습니다.\r\n하위 그룹 추가하기가 실패하였습니다.");

constexpr int kGroupNumberRole = Qt::UserRole;

// What the picker keeps of a group record: the records belong to the buddy
// tree and live only until its next rebuild.
struct GroupRow {
    QString key;
    QString parentKey;
    QString name;
    char kind;
};

std::vector<GroupRow> groupRowsOf(CMyListTreeCtrl* tree) {
    std::vector<GroupRow> rows;
    if (!tree)
        return rows;
    for (const _tagTreeData* record : tree->CopyGroupRecords()) {
        if (record)
            rows.push_back({record->strID, record->strParentID, record->strName, record->chKind});
    }
    return rows;
}

}  // namespace

CSelectGroupDlg::CSelectGroupDlg(bool addMode, const QStringList& userIds,
                                 BuddyTreeGetter buddyTree, QWidget* parent)
    : QDialog(parent), m_bAddMode(addMode), m_userIds(userIds), m_buddyTree(std::move(buddyTree)) {
    BuildControls();
    m_adapter = std::make_unique<platform::WindowAdapter>(static_cast<QWidget&>(*this), *this,
                                                          QStringLiteral("CSelectGroupDlg"));
}

CSelectGroupDlg::~CSelectGroupDlg() {
    m_adapter.reset();
}

platform::WindowHandle CSelectGroupDlg::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

void CSelectGroupDlg::BuildControls() {
    setWindowTitle(kCaption);
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QStringLiteral("돋움"));
    setFixedSize(units.rect(0, 0, 247, 172).size());

    m_promptLabel = new QLabel(this);
    m_promptLabel->setObjectName(QStringLiteral("1167"));
    m_promptLabel->setGeometry(units.rect(7, 7, 233, 9));

    auto* usersLabel = new QLabel(kUsersLabel, this);
    usersLabel->setGeometry(units.rect(7, 21, 88, 9));
    m_userList = new QTreeWidget(this);
    m_userList->setObjectName(QStringLiteral("1166"));
    m_userList->setGeometry(units.rect(7, 31, 88, 113));
    m_userList->setHeaderHidden(true);
    m_userList->header()->setStretchLastSection(false);
    m_userList->setRootIsDecorated(false);
    m_userList->setSelectionBehavior(QAbstractItemView::SelectRows);
    usersLabel->setBuddy(m_userList);

    auto* groupsLabel = new QLabel(kGroupsLabel, this);
    groupsLabel->setGeometry(units.rect(101, 21, 139, 9));
    m_groupTree = new QTreeWidget(this);
    m_groupTree->setObjectName(QStringLiteral("1005"));
    m_groupTree->setGeometry(units.rect(101, 31, 139, 113));
    m_groupTree->setHeaderHidden(true);
    m_groupTree->setColumnCount(1);
    m_groupTree->setContextMenuPolicy(Qt::CustomContextMenu);
    groupsLabel->setBuddy(m_groupTree);
    connect(m_groupTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        OnTreeRightClick(at, m_groupTree->viewport()->mapToGlobal(at));
    });

    m_addTopGroupButton = new QPushButton(kAddTopGroupText, this);
    m_addTopGroupButton->setObjectName(QString::number(kIdAddTopGroup));
    m_addTopGroupButton->setAutoDefault(false);
    m_addTopGroupButton->setGeometry(units.rect(7, 151, 96, 14));
    connect(m_addTopGroupButton, &QPushButton::clicked, this, &CSelectGroupDlg::OnAddTopGroup);

    m_okButton = new QPushButton(kOkText, this);
    m_okButton->setDefault(true);
    m_okButton->setGeometry(units.rect(136, 151, 50, 14));
    connect(m_okButton, &QPushButton::clicked, this, &CSelectGroupDlg::OnOK);
    m_cancelButton = new QPushButton(kCancelText, this);
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setGeometry(units.rect(190, 151, 50, 14));
    connect(m_cancelButton, &QPushButton::clicked, this, &CSelectGroupDlg::OnCancel);
}

void CSelectGroupDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_bInitialized)
        OnInitDialog();
}

void CSelectGroupDlg::OnInitDialog() {
    m_bInitialized = true;
    m_strPrompt = m_bAddMode ? kAddPrompt : kMovePrompt;
    CMyListTreeCtrl* tree = m_buddyTree ? m_buddyTree() : nullptr;
    m_imageList = tree ? tree->GetImageList() : std::vector<QImage>();

    m_userList->clear();
    m_userList->setColumnCount(1);
    m_userList->setHeaderLabels({kNameColumn});
    m_userList->setColumnWidth(0, kUserNameColumnWidth);
    CDBEmulator& directory = CDBEmulator::Instance();
    for (const QString& id : m_userIds) {
        auto* row = new QTreeWidgetItem(m_userList);
        const QString name = FormatUserDisplayName(directory.GetUserName(id), 0);
        row->setText(0, name);
        // The label tip: the whole name where the column cuts it.
        row->setToolTip(0, name);
    }

    BuildGroupTree();
    m_promptLabel->setText(m_strPrompt);
}

void CSelectGroupDlg::BuildGroupTree() {
    m_groupItems.clear();
    m_groupTree->setUpdatesEnabled(false);
    m_groupTree->clear();
    const QIcon groupIcon =
        usertree::kGroupClosedImage < static_cast<int>(m_imageList.size())
            ? QIcon(QPixmap::fromImage(m_imageList[usertree::kGroupClosedImage]))
            : QIcon();
    for (const GroupRow& row : groupRowsOf(m_buddyTree ? m_buddyTree() : nullptr)) {
        QTreeWidgetItem* parent = nullptr;
        if (row.parentKey != CMyListTreeCtrl::kRootKey) {
            // A group whose parent comes later in the buddy tree's order has
            // no place yet: it is left out.
            parent = m_groupItems.value(row.parentKey);
            if (!parent)
                continue;
        }
        // The own-department group and the favourite folders take no users.
        if (row.key == CMyListTreeCtrl::kOwnDepartmentKey || row.kind == 'F')
            continue;
        auto* item = new QTreeWidgetItem();
        item->setText(0, row.name);
        item->setIcon(0, groupIcon);
        item->setData(0, kGroupNumberRole, leadingDecimal(row.key));
        InsertSorted(item, parent);
        m_groupItems.insert(row.key, item);
    }
    // A sub-group made here shows at once, under whichever group it went.
    m_groupTree->expandAll();
    m_groupTree->setUpdatesEnabled(true);
}

// Among its siblings, before the first whose label sorts after it, as the
// tree control's sorted insertion places it.
void CSelectGroupDlg::InsertSorted(QTreeWidgetItem* item, QTreeWidgetItem* parent) {
    const int count = parent ? parent->childCount() : m_groupTree->topLevelItemCount();
    int position = 0;
    while (position < count) {
        const QTreeWidgetItem* sibling =
            parent ? parent->child(position) : m_groupTree->topLevelItem(position);
        if (QString::compare(item->text(0), sibling->text(0), Qt::CaseInsensitive) < 0)
            break;
        ++position;
    }
    if (parent)
        parent->insertChild(position, item);
    else
        m_groupTree->insertTopLevelItem(position, item);
}

void CSelectGroupDlg::OnOK() {
    const QTreeWidgetItem* selected = m_groupTree->currentItem();
    if (!selected || !selected->isSelected()) {
        ShowBox(kNoGroupText.arg(ModeWord()), true);
        return;
    }
    const int number = selected->data(0, kGroupNumberRole).toInt();
    m_chosenGroup = static_cast<std::uint32_t>(number);
    done(number);
}

void CSelectGroupDlg::OnCancel() {
    m_chosenGroup.reset();
    done(kCancelled);
}

void CSelectGroupDlg::OnTreeRightClick(const QPoint& viewportPoint, const QPoint& globalPoint) {
    if (QTreeWidgetItem* under = m_groupTree->itemAt(viewportPoint))
        m_groupTree->setCurrentItem(under);
    MenuItems items = firstPopupOfMenu(kSubGroupContextMenu);
    if (items.empty())
        return;
    // Without a chosen group there is no parent for a sub-group: the
    // command is offered greyed.
    const QTreeWidgetItem* current = m_groupTree->currentItem();
    if (!current || !current->isSelected())
        setMenuCommandGrayed(items, contact_command::PickerAddSubGroup, true);
    std::unique_ptr<QMenu> built(MenuDefinitions::Build(menuDefinitionOf(std::move(items))));
    CNewMenu menu;
    if (menu.LoadMenu(built.get()) != 1)
        return;
    // The menu object owns the built menu from here on and deletes it.
    built.release();
    menu.TrackPopupMenu(TPM_LEFTALIGN, globalPoint, handle());
    menu.DestroyMenuData();
}

void CSelectGroupDlg::OnAddTopGroup() {
    CAddGroupDlg ask(this);
    if (ask.DoModal() != QDialog::Accepted)
        return;
    CMyListTreeCtrl* tree = m_buddyTree ? m_buddyTree() : nullptr;
    if (!tree || !tree->AddTopGroup(ask.GroupName()))
        ShowBox(kTopGroupFailedText, false);
    BuildGroupTree();
}

void CSelectGroupDlg::OnAddSubGroup() {
    const QTreeWidgetItem* selected = m_groupTree->currentItem();
    if (!selected || !selected->isSelected()) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ GROUP ] a sub-group was asked for without a chosen group"));
        return;
    }
    const QString parentKey = QString::number(selected->data(0, kGroupNumberRole).toInt());
    CAddGroupDlg ask(this);
    if (ask.DoModal() != QDialog::Accepted)
        return;
    CMyListTreeCtrl* tree = m_buddyTree ? m_buddyTree() : nullptr;
    if (!tree || !tree->AddSubGroup(parentKey, ask.GroupName()))
        ShowBox(kSubGroupFailedText, false);
    BuildGroupTree();
}

std::intptr_t CSelectGroupDlg::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t) {
    if (message != platform::WM_COMMAND)
        return 0;
    const std::uintptr_t command = wParam & 0xFFFFu;
    if (command == kIdAddTopGroup)
        OnAddTopGroup();
    else if (command == contact_command::PickerAddSubGroup)
        OnAddSubGroup();
    return 0;
}

QString CSelectGroupDlg::PromptText() const {
    return m_promptLabel->text();
}

QString CSelectGroupDlg::ModeWord() const {
    return m_bAddMode ? kAddWord : kMoveWord;
}

void CSelectGroupDlg::ShowBox(const QString& text, bool warning) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = warning ? platform::PromptIcon::Warning : platform::PromptIcon::Error;
    request.owner = this;
    platform::prompt().ask(request);
}
