#include "client/messages/CGroupMessageReceiverModifyDlg.h"

#include <algorithm>

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CSelectUserDialog.h"
#include "controls/DialogUnits.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "core/TreeData.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "skin/CStaticTrans.h"

namespace {

const char* const kCaption = "동보 메시지 수신처 선택";
const char* const kDialogFont = "돋움";
const char* const kWithSubDepartmentsText = "모든 하위 부서";
const char* const kDepartmentAloneText = "현재 부서";
const char* const kAddDepartmentText = "선택 부서 추가(F4)";
const char* const kAddUserText = "선택 사용자 추가(F4)";
const char* const kDepartmentListedText = " 부서는 수신자 리스트에 이미 추가되어 있습니다.";
const char* const kUserListedText = " 님은 수신자 리스트에 이미 추가되어 있습니다.";
constexpr SkinColorRef kLabelColour = SkinRgb(0, 51, 153);
constexpr std::uint8_t kDepartment = _tagGroupMessageReceiver::kDepartment;
constexpr std::uint8_t kUser = _tagGroupMessageReceiver::kUser;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

bool IsTopLevel(const QString& parentId) {
    return parentId == QLatin1String("0") || parentId == QLatin1String("ZERO");
}

QTreeWidget* NewReportList(QWidget* parent, const char* second, int secondWidth, const char* third,
                           int thirdWidth) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("ID"), Utf8(second), Utf8(third)});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(1, secondWidth);
    list->setColumnWidth(2, thirdWidth);
    // The id column is the row's key, never shown.
    list->setColumnHidden(0, true);
    return list;
}

}  // namespace

CGroupMessageReceiverModifyDlg::CGroupMessageReceiverModifyDlg(GroupMessageReceiverList& receivers,
                                                               QWidget* parent)
    : QDialog(parent), m_receivers(receivers) {
    setWindowTitle(Utf8(kCaption));
    setModal(true);
    CreateControls();
    ConnectControls();
    PrepareTree();
    FillLists();
}

CGroupMessageReceiverModifyDlg::~CGroupMessageReceiverModifyDlg() = default;

void CGroupMessageReceiverModifyDlg::CreateControls() {
    const DialogUnits units = DialogUnits::SetDialogFont(*this, Utf8(kDialogFont));
    setFixedSize(units.rect(0, 0, 378, 256).size());
    const auto label = [this](const char* text, QRect place) {
        auto* made = new CStaticTrans();
        made->setParent(this);
        made->setText(Utf8(text));
        made->setGeometry(place);
        made->SetTextColor(kLabelColour);
        return made;
    };
    const auto button = [this](const char* text, QRect place) {
        auto* made = new QPushButton(Utf8(text), this);
        made->setGeometry(place);
        made->setAutoDefault(false);
        return made;
    };
    m_treeLabel = label("조직도", units.rect(7, 7, 22, 8));
    m_tree = new CGroupListTreeCtrl(this);
    m_tree->setGeometry(units.rect(7, 16, 156, 194));
    m_btnAddWithSub = button("모든 하위 부서 추가(F3)", units.rect(16, 214, 81, 14));
    m_btnAddSelected = button(kAddDepartmentText, units.rect(98, 214, 66, 14));
    label(">>", units.rect(167, 53, 10, 8));
    m_departmentLabel = label("선택된 부서", units.rect(178, 7, 38, 8));
    m_departmentList = NewReportList(this, "부서", 170, "선택", 140);
    m_departmentList->setGeometry(units.rect(178, 16, 192, 82));
    m_btnRemoveAllDepartments = button("모두 제거", units.rect(267, 101, 51, 14));
    m_btnRemoveDepartments = button("제거", units.rect(319, 101, 51, 14));
    label(">>", units.rect(167, 166, 10, 8));
    m_userLabel = label("선택된 사용자", units.rect(179, 119, 44, 8));
    m_userList = NewReportList(this, "이름", 100, "부서", 200);
    m_userList->setGeometry(units.rect(178, 128, 192, 82));
    m_btnRemoveAllUsers = button("모두 제거", units.rect(267, 214, 51, 14));
    m_btnRemoveUsers = button("제거", units.rect(319, 214, 51, 14));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(units.rect(7, 232, 364, 1));
    // The default button is never used: Enter closes nothing.
    m_btnOk = button("확인", units.rect(269, 238, 50, 14));
    m_btnOk->setEnabled(false);
    m_btnOk->hide();
    m_btnClose = button("닫기(&O)", units.rect(320, 238, 50, 14));

    for (QPushButton* disabled :
         {m_btnAddWithSub, m_btnAddSelected, m_btnRemoveDepartments, m_btnRemoveUsers})
        disabled->setEnabled(false);
}

void CGroupMessageReceiverModifyDlg::ConnectControls() {
    connect(m_btnAddWithSub, &QPushButton::clicked, this, [this] { OnAddWithSubDepartments(); });
    connect(m_btnAddSelected, &QPushButton::clicked, this, [this] { OnAddSelected(); });
    connect(m_btnRemoveAllDepartments, &QPushButton::clicked, this,
            [this] { OnRemoveAllDepartments(); });
    connect(m_btnRemoveAllUsers, &QPushButton::clicked, this, [this] { OnRemoveAllUsers(); });
    connect(m_btnRemoveDepartments, &QPushButton::clicked, this, [this] { OnRemoveDepartments(); });
    connect(m_btnRemoveUsers, &QPushButton::clicked, this, [this] { OnRemoveUsers(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_departmentList, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_btnRemoveDepartments->setEnabled(!m_departmentList->selectedItems().isEmpty());
    });
    connect(m_userList, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_btnRemoveUsers->setEnabled(!m_userList->selectedItems().isEmpty()); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnTreeSelChanged(); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { OnTreeSelChanged(); });
    m_tree->installEventFilter(this);
}

// Picking only: nothing is dragged out, no menu, no double-click action,
// and the departments it opens are answered to this tree.
void CGroupMessageReceiverModifyDlg::PrepareTree() {
    m_tree->SetDragDisabled(true);
    m_tree->SetShowCheckBoxes(true);
    m_tree->SetShowUsers(true);
    m_tree->SetOwnerDialog(true);
    m_tree->SetStatusImageList(CSelectUserDialog::StatusImageList());
    QString errorText;
    if (!m_tree->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr, false))
        CLogFile::Instance().Write("[ ERROR ] CGroupMessageReceiverModifyDlg - tree skin: %s",
                                   errorText.toUtf8().constData());
    platform::sendMessage(m_tree->handle(), UM_REBUILD_GROUP_LIST,
                          CGroupListTreeCtrl::kRebuildTopLevel, 0);
}

void CGroupMessageReceiverModifyDlg::FillLists() {
    for (const _tagGroupMessageReceiver& receiver : m_receivers.Entries()) {
        if (receiver.kind == kDepartment)
            AddDepartmentRow(receiver.id, receiver.name, receiver.withSubDepartments);
        else
            AddUserRow(receiver.id, receiver.name, DepartmentNameOfUser(receiver.id));
    }
}

QString CGroupMessageReceiverModifyDlg::DepartmentNameOfUser(const QString& userId) {
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString parentId = directory.GetParentId(userId);
    if (IsTopLevel(parentId))
        return QString();
    return GroupMessageReceiverName(directory.GetUserName(parentId));
}

void CGroupMessageReceiverModifyDlg::AddDepartmentRow(const QString& id, const QString& name,
                                                      int withSubDepartments) {
    new QTreeWidgetItem(
        m_departmentList,
        {id, name, Utf8(withSubDepartments == 1 ? kWithSubDepartmentsText : kDepartmentAloneText)});
}

void CGroupMessageReceiverModifyDlg::AddUserRow(const QString& id, const QString& name,
                                                const QString& departmentName) {
    new QTreeWidgetItem(m_userList, {id, name, departmentName});
}

// --- the tree ---

void CGroupMessageReceiverModifyDlg::OnTreeSelChanged() {
    const TreeItem item = m_tree->GetSelectedItem();
    m_btnAddWithSub->setEnabled(item != 0);
    m_btnAddSelected->setEnabled(item != 0);
    if (item == 0)
        return;
    const bool department = m_tree->IsGroupItem(item);
    m_btnAddWithSub->setVisible(department);
    m_btnAddSelected->setText(Utf8(department ? kAddDepartmentText : kAddUserText));
}

bool CGroupMessageReceiverModifyDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3) {
            OnAddWithSubDepartments();
            return true;
        }
        if (key == Qt::Key_F4) {
            OnAddSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- adding ---

void CGroupMessageReceiverModifyDlg::TellListed(const QString& text) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = platform::PromptIcon::Information;
    request.owner = this;
    platform::prompt().ask(request);
}

void CGroupMessageReceiverModifyDlg::AddDepartment(const QString& id,
                                                   std::uint8_t withSubDepartments) {
    _tagTreeData entry;
    if (id.isEmpty() || !CDBEmulator::Instance().GetUserInfoAtOrganization(id, entry))
        return;
    const QString name = GroupMessageReceiverName(entry.strName);
    // Either form counts: a department listed alone is not widened.
    if (HasGroupMessageReceiver(m_receivers, id, kDepartment)) {
        TellListed(name + Utf8(kDepartmentListedText));
        return;
    }
    AddGroupMessageReceiver(m_receivers, QString(), id, withSubDepartments);
    AddDepartmentRow(id, name, withSubDepartments);
}

void CGroupMessageReceiverModifyDlg::OnAddWithSubDepartments() {
    const TreeItem item = m_tree->GetSelectedItem();
    if (item == 0 || !m_tree->IsGroupItem(item))
        return;
    AddDepartment(m_tree->GetSelectedGroupUsers(), 1);
}

void CGroupMessageReceiverModifyDlg::OnAddSelected() {
    const TreeItem item = m_tree->GetSelectedItem();
    if (item == 0)
        return;
    if (!m_tree->IsUserItem(item)) {
        AddDepartment(m_tree->GetSelectedGroupUsers(), 0);
        return;
    }
    const QString userId = m_tree->GetSelectedUserId();
    _tagTreeData entry;
    if (userId.isEmpty() || !CDBEmulator::Instance().GetUserInfoAtOrganization(userId, entry))
        return;
    const QString name = GroupMessageReceiverName(entry.strName);
    if (HasGroupMessageReceiver(m_receivers, userId, kUser)) {
        TellListed(name + Utf8(kUserListedText));
        return;
    }
    AddGroupMessageReceiver(m_receivers, userId, QString(), 0);
    AddUserRow(userId, name, DepartmentNameOfUser(userId));
}

// --- removing ---

void CGroupMessageReceiverModifyDlg::RemoveAllRows(QTreeWidget& list, std::uint8_t kind) {
    m_receivers.RemoveAllOfKind(kind);
    list.clear();
}

void CGroupMessageReceiverModifyDlg::RemoveSelectedRows(QTreeWidget& list, std::uint8_t kind) {
    std::vector<int> rows;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list.topLevelItem(row);
        if (!item->isSelected() || item->text(0).isEmpty())
            continue;
        RemoveGroupMessageReceiver(m_receivers, item->text(0), kind);
        rows.push_back(row);
    }
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete list.takeTopLevelItem(*row);
}

void CGroupMessageReceiverModifyDlg::OnRemoveAllDepartments() {
    RemoveAllRows(*m_departmentList, kDepartment);
}

void CGroupMessageReceiverModifyDlg::OnRemoveAllUsers() {
    RemoveAllRows(*m_userList, kUser);
}

void CGroupMessageReceiverModifyDlg::OnRemoveDepartments() {
    RemoveSelectedRows(*m_departmentList, kDepartment);
}

void CGroupMessageReceiverModifyDlg::OnRemoveUsers() {
    RemoveSelectedRows(*m_userList, kUser);
}
