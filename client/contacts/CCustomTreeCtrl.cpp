#include "client/contacts/CCustomTreeCtrl.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "client/contacts/CCustomTreeCtrlDropTarget.h"
#include "client/contacts/ContactViewSupport.h"
#include "client/contacts/OfficePhoneCalls.h"
#include "client/contacts/UserTreeItemDelegate.h"
#include "client/contacts/UserTreeRules.h"
#include "controls/CMultiLineToolTipCtrl.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "core/ClientMessages.h"
#include "platform/Cp949Codec.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"

namespace {

const char* const kSkinReadError = "스킨 파일을 읽을 수 없습니다(분석 오류[CCustomTreeCtrl]).";

// The icon set of a user follows the directory, whose detail number the
// server's presence notices change after the tree's record was made. A user
// the directory does not hold keeps the number of the record, so no fetch
// from the server runs while items are inserted or repainted.
int detailNumberOf(const _tagTreeData& entry) {
    CDBEmulator& directory = CDBEmulator::Instance();
    if (!entry.strID.isEmpty() && directory.HasEntry(entry.strID))
        return directory.GetDetailNumber(entry.strID);
    return entry.nDetail;
}

}  // namespace

CCustomTreeCtrl::CCustomTreeCtrl(const QString& skinNodePath, QWidget* parent)
    : QTreeView(parent),
      m_strSkinNodePath(skinNodePath),
      m_model(new UserTreeModel(this)),
      m_delegate(new UserTreeItemDelegate(*this)),
      // The desktop's own move and copy drag cursors: an arrow with a
      // dotted box, with a plus for a copy.
      m_dragCursor(Qt::DragMoveCursor),
      m_copyDragCursor(Qt::DragCopyCursor) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every opening and closing goes through the model (clicks, keys,
    // programs), so the view never toggles an item by itself.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setDragEnabled(false);
    setMouseTracking(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The one column is sized in updateGeometries.
    header()->setStretchLastSection(false);
    connect(m_model, &UserTreeModel::expandedChanged, this, [this](TreeItem item, bool expanded) {
        MirrorExpanded(item, expanded);
        OnItemExpanded(item, expanded);
    });
    connect(m_model, &UserTreeModel::itemsAboutToBeDeleted, this,
            [this](const std::vector<TreeItem>& items) {
                for (TreeItem item : items) {
                    if (item == m_dragItem || item == m_dropTargetItem)
                        EndDrag();
                    // A drop may delete the items it was handed.
                    if (item == m_dragItem)
                        m_dragItem = 0;
                    if (item == m_dropHilightItem)
                        m_dropHilightItem = 0;
                    if (item == m_toolTipItem)
                        RemoveToolTip();
                    if (item == m_dropTargetItem)
                        m_dropTargetItem = 0;
                    if (item == m_pressItem)
                        m_pressItem = 0;
                }
            });
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
    InitializeControl();
}

CCustomTreeCtrl::~CCustomTreeCtrl() {
    EndDrag();
    platform::killTimer(handle(), TIMER_HOVER_EXPAND);
}

void CCustomTreeCtrl::InitializeControl() {
    if (!m_toolTip)
        m_toolTip = contactview::newUserToolTip(this);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

std::intptr_t CCustomTreeCtrl::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    (void)lParam;
    if (message == platform::WM_TIMER) {
        if (wParam == TIMER_HOVER_EXPAND)
            OnHoverExpandTimer();
        else if (wParam == TIMER_DRAG_SCROLL)
            OnDragScrollTimer();
    }
    return 0;
}

int CCustomTreeCtrl::PresentationMethod() const {
    return CQuarrowMessengerApp::Instance().GetUserPresentationMethod();
}

bool CCustomTreeCtrl::IsPlaceholderText(const QString& text) const {
    return text == usertree::kLoadingText;
}

// --- items ---------------------------------------------------------------

TreeItem CCustomTreeCtrl::InsertItem(const QString& text, int image, int selectedImage,
                                     _tagTreeData* data, TreeItem parent, TreeItem insertAfter) {
    if (usertree::isUserState(image) && data && !IsPlaceholderText(text)) {
        data->strDisplayName = text;
        const QString label = usertree::userLabel(text, data->strNickName, PresentationMethod());
        const int detail = detailNumberOf(*data);
        return m_model->insertItem(parent, insertAfter, label,
                                   usertree::storedUserImage(image, detail),
                                   usertree::storedUserImage(selectedImage, detail), data);
    }
    return m_model->insertItem(parent, insertAfter, text, image, selectedImage, data);
}

bool CCustomTreeCtrl::DeleteItem(TreeItem item) {
    return m_model->deleteItem(item);
}

void CCustomTreeCtrl::DeleteAllItems() {
    m_model->deleteAllItems();
}

bool CCustomTreeCtrl::GetItemImage(TreeItem item, int& image, int& selectedImage) const {
    if (!m_model->contains(item))
        return false;
    image = m_model->image(item);
    selectedImage = m_model->selectedImage(item);
    if (image >= usertree::kSecondIconSetOffset && image <= usertree::kSecondIconSetOffset + 5) {
        image -= usertree::kSecondIconSetOffset;
        selectedImage -= usertree::kSecondIconSetOffset;
    }
    return true;
}

int CCustomTreeCtrl::GetItemImage(TreeItem item) const {
    int image = -1;
    int selectedImage = -1;
    GetItemImage(item, image, selectedImage);
    return image;
}

bool CCustomTreeCtrl::SetItemImage(TreeItem item, int image, int selectedImage) {
    const _tagTreeData* entry = m_model->data(item);
    if (entry && usertree::isUserState(entry->nState)) {
        const int detail = detailNumberOf(*entry);
        image = usertree::storedUserImage(image, detail);
        selectedImage = usertree::storedUserImage(selectedImage, detail);
    }
    return m_model->setImages(item, image, selectedImage);
}

QString CCustomTreeCtrl::GetItemText(TreeItem item) const {
    const QString label = m_model->text(item);
    if (IsUserItem(item) && !IsPlaceholderText(label)) {
        if (const _tagTreeData* entry = m_model->data(item))
            return entry->strDisplayName;
    }
    return label;
}

bool CCustomTreeCtrl::SetItemText(TreeItem item, const QString& text) {
    _tagTreeData* entry = m_model->data(item);
    if (IsUserItem(item) && entry && !IsPlaceholderText(text)) {
        entry->strDisplayName = text;
        return m_model->setText(
            item, usertree::userLabel(text, entry->strNickName, PresentationMethod()));
    }
    return m_model->setText(item, text);
}

bool CCustomTreeCtrl::IsUserItem(TreeItem item) const {
    return m_model->contains(item) && usertree::isUserImage(GetItemImage(item));
}

bool CCustomTreeCtrl::IsGroupItem(TreeItem item) const {
    return m_model->contains(item) && usertree::isGroupImage(GetItemImage(item));
}

bool CCustomTreeCtrl::Expand(TreeItem item, ExpandCode code) {
    switch (code) {
        case TVE_EXPAND:
            return m_model->setExpanded(item, true);
        case TVE_COLLAPSE:
            return m_model->setExpanded(item, false);
        case TVE_TOGGLE:
            return m_model->setExpanded(item, !m_model->isExpanded(item));
    }
    return false;
}

void CCustomTreeCtrl::MirrorExpanded(TreeItem item, bool expanded) {
    const QModelIndex index = m_model->indexOf(item);
    if (index.isValid() && isExpanded(index) != expanded)
        setExpanded(index, expanded);
}

bool CCustomTreeCtrl::SelectItem(TreeItem item) {
    if (item == 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return true;
    }
    const QModelIndex index = m_model->indexOf(item);
    if (!index.isValid())
        return false;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return true;
}

TreeItem CCustomTreeCtrl::GetSelectedItem() const {
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return 0;
    return UserTreeModel::itemOf(current);
}

void CCustomTreeCtrl::SelectDropTarget(TreeItem item) {
    if (m_dropHilightItem == item)
        return;
    m_dropHilightItem = item;
    viewport()->update();
}

TreeItem CCustomTreeCtrl::HitTest(const QPoint& viewportPoint) const {
    return UserTreeModel::itemOf(indexAt(viewportPoint));
}

QRect CCustomTreeCtrl::GetItemTextRect(TreeItem item) const {
    const QModelIndex index = m_model->indexOf(item);
    if (!index.isValid())
        return {};
    const QRect row = visualRect(index);
    if (row.isEmpty())
        return {};
    const auto kind = IsGroupItem(item)  ? UserTreeItemDelegate::Kind::Group
                      : IsUserItem(item) ? UserTreeItemDelegate::Kind::User
                                         : UserTreeItemDelegate::Kind::Other;
    return UserTreeItemDelegate::TextRect(row, m_model->text(item),
                                          UserTreeItemDelegate::ItemFont(font(), kind));
}

void CCustomTreeCtrl::RefreshUserLabels(TreeItem first) {
    for (TreeItem item = first; item; item = m_model->nextSibling(item)) {
        if (IsGroupItem(item)) {
            RefreshUserLabels(m_model->firstChild(item));
            continue;
        }
        _tagTreeData* entry = m_model->data(item);
        if (entry && !IsPlaceholderText(GetItemText(item)))
            SetItemText(item, entry->strDisplayName);
    }
}

// --- sorting -------------------------------------------------------------

void CCustomTreeCtrl::SortChildren(TreeItem parent) {
    m_model->sortChildren(parent, usertree::comparatorForMethod(m_nSortMethod));
}

void CCustomTreeCtrl::SortAll() {
    // The top level keeps its order; every item below it that has children
    // is sorted, depth first.
    std::vector<TreeItem> pending = m_model->children(kTreeRoot);
    while (!pending.empty()) {
        const TreeItem item = pending.back();
        pending.pop_back();
        if (!m_model->hasChildren(item))
            continue;
        SortChildren(item);
        const std::vector<TreeItem> below = m_model->children(item);
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
}

void CCustomTreeCtrl::SetSortMethod(int method) {
    if (method == m_nSortMethod)
        return;
    m_nSortMethod = method;
    SortAll();
}

// --- record item lists ---------------------------------------------------

std::unique_ptr<_tagTreeData> CCustomTreeCtrl::NewRecordOfRow(const _tagTreeData& row, char kind) {
    auto record = std::make_unique<_tagTreeData>();
    record->strID = row.strID;
    record->strName = row.strName;
    record->strSortOrder = row.strSortOrder;
    record->nDetail = row.nDetail;
    record->chKind = kind;
    return record;
}

void CCustomTreeCtrl::AddRecordItem(_tagTreeData& record, TreeItem item) {
    if (!record.pTreeItems)
        record.pTreeItems = std::make_unique<_tagTreeData::TreeItems>();
    const void* key = reinterpret_cast<const void*>(item);
    if (std::find(record.pTreeItems->begin(), record.pTreeItems->end(), key) ==
        record.pTreeItems->end())
        record.pTreeItems->push_back(key);
}

void CCustomTreeCtrl::RemoveRecordItem(_tagTreeData& record, TreeItem item) {
    if (!record.pTreeItems)
        return;
    auto& items = *record.pTreeItems;
    items.erase(std::remove(items.begin(), items.end(), reinterpret_cast<const void*>(item)),
                items.end());
}

std::vector<TreeItem> CCustomTreeCtrl::RecordItems(const _tagTreeData& record) {
    std::vector<TreeItem> items;
    if (!record.pTreeItems)
        return items;
    for (const void* key : *record.pTreeItems)
        items.push_back(reinterpret_cast<TreeItem>(key));
    return items;
}

platform::WindowHandle CCustomTreeCtrl::WindowHandleOf(const QWidget* window) {
    const std::vector<platform::WindowAdapter::AdaptedWindow> adapted =
        platform::WindowAdapter::adaptedWindows();
    for (const QWidget* at = window; at; at = at->parentWidget()) {
        for (const auto& entry : adapted) {
            if (entry.window == at)
                return entry.handle;
        }
    }
    return {};
}

std::intptr_t CCustomTreeCtrl::SendDroppedUsers(const QWidget* target, const DroppedUsers& users) {
    const platform::WindowHandle handle = WindowHandleOf(target);
    if (!handle)
        return 0;
    return platform::sendMessage(handle, UM_ADD_USERS, droppedUsersParam(users), kDroppedUsersList);
}

bool CCustomTreeCtrl::IsUserListWindow(const QWidget* window) {
    if (!window)
        return false;
    const QString title = window->windowTitle();
    return title == kUserListTitle || title == kWhisperViewTitle;
}

DroppedUsers CCustomTreeCtrl::UserRecordsBelow(TreeItem item) const {
    DroppedUsers users;
    std::vector<TreeItem> pending;
    for (TreeItem child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        pending.push_back(child);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const TreeItem at = pending.back();
        pending.pop_back();
        if (IsUserItem(at)) {
            if (const _tagTreeData* record = GetItemData(at))
                users.push_back(*record);
            continue;
        }
        std::vector<TreeItem> below;
        for (TreeItem child = GetChildItem(at); child; child = GetNextSiblingItem(child))
            below.push_back(child);
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    return users;
}

// --- the phone console -----------------------------------------------------

void CCustomTreeCtrl::SetProgramBus(platform::ProgramBus* bus) {
    m_bus = bus;
    m_agentLookup = {};
}

std::optional<platform::BusAddress> CCustomTreeCtrl::CallAgentOf(QWidget* window) const {
    if (!m_bus || !window)
        return std::nullopt;
    // A drag asks about the window under the pointer at every move: the bus
    // is asked again only when that window changes.
    if (m_agentLookup.window == window)
        return m_agentLookup.agent;
    m_agentLookup = {window, std::nullopt};
    // Only a window with a handle can be listed on the bus.
    std::vector<platform::WindowHandle> chain;
    for (const QWidget* at = window; at; at = at->parentWidget()) {
        const platform::WindowHandle handle = WindowHandleOf(at);
        if (handle && std::find(chain.begin(), chain.end(), handle) == chain.end())
            chain.push_back(handle);
    }
    if (chain.empty())
        return std::nullopt;
    platform::WindowQuery query;
    query.className = kCallAgentClass;
    const std::vector<platform::BusAddress> agents = m_bus->findWindows(query);
    for (const platform::WindowHandle handle : chain) {
        for (const platform::BusAddress& agent : agents) {
            if (agent.handle == handle) {
                m_agentLookup.agent = agent;
                return agent;
            }
        }
    }
    return std::nullopt;
}

void CCustomTreeCtrl::SendCallId(const platform::BusAddress& agent, const _tagTreeData& user) {
    if (!m_bus)
        return;
    platform::CopyData call;
    call.code = CD_DROP_CALL_ID;
    call.data = platform::Cp949Codec::encode(contactview::callIdText(user.strID, user.strName));
    m_bus->send(agent, platform::WM_COPYDATA, static_cast<std::uintptr_t>(handle().value()),
                platform::copyDataParam(call), &call);
}

// --- expansion and clicks ------------------------------------------------

void CCustomTreeCtrl::OnItemExpanded(TreeItem item, bool expanded) {
    const int image = GetItemImage(item);
    if (expanded && image != usertree::kGroupOpenImage) {
        SetItemImage(item, usertree::kGroupOpenImage, usertree::kGroupOpenImage);
        OnGroupExpanded(item);
    } else if (!expanded && image == usertree::kGroupOpenImage) {
        SetItemImage(item, usertree::kGroupClosedImage, usertree::kGroupClosedImage);
        OnGroupCollapsed(item);
    }
}

void CCustomTreeCtrl::OnClick(const QPoint& viewportPoint) {
    const TreeItem hit = HitTest(viewportPoint);
    if (!hit)
        return;
    SelectItem(hit);
    const TreeItem item = GetSelectedItem();
    const _tagTreeData* entry = m_model->data(item);
    usertree::ClickFacts facts;
    facts.hasItem = item != 0;
    facts.onPhoneSquare =
        usertree::spotOf(GetItemTextRect(item), viewportPoint) == usertree::ItemSpot::PhoneSquare;
    facts.hasData = entry != nullptr;
    facts.phoneState = entry ? entry->nPhoneState : 0;
    facts.ownPhoneState = m_phoneCalls ? m_phoneCalls->OwnPhoneState() : 1;
    facts.supportNormalPhone = CDBEmulator::Instance().GetConfigurationInfo(
                                   QStringLiteral("SUPPORT_NORMAL_PHONE")) == u"Y";
    facts.isGroup = IsGroupItem(item);
    facts.selected = item != 0;
    facts.expanded = m_model->isExpanded(item);
    facts.hasChildren = m_model->hasChildren(item);

    const usertree::ClickAction action = usertree::decideClick(facts);
    switch (action) {
        case usertree::ClickAction::CallOfficePhone:
        case usertree::ClickAction::TransferToOfficePhone: {
            const QStringList ids{entry->strID};
            const bool call = action == usertree::ClickAction::CallOfficePhone;
            if (!m_phoneCalls) {
                CLogFile::Instance().Write("[ INFO ] No office phone service; %s skipped.",
                                           call ? "call" : "transfer");
            } else if (call) {
                m_phoneCalls->CallOfficePhone(ids);
            } else {
                m_phoneCalls->TransferToOfficePhone(ids);
            }
            break;
        }
        case usertree::ClickAction::CollapseGroup:
            SetItemImage(item, usertree::kGroupClosedImage, usertree::kGroupClosedImage);
            Expand(item, TVE_COLLAPSE);
            OnGroupCollapsed(item);
            break;
        case usertree::ClickAction::ExpandGroup:
            SetItemImage(item, usertree::kGroupOpenImage, usertree::kGroupOpenImage);
            Expand(item, TVE_EXPAND);
            OnGroupExpanded(item);
            break;
        case usertree::ClickAction::Select:
        case usertree::ClickAction::None:
            break;
    }
}

// --- tooltip -------------------------------------------------------------

void CCustomTreeCtrl::RemoveToolTip() {
    if (m_toolTip)
        m_toolTip->DelTool(viewport());
    m_strToolTipText.clear();
    m_toolTipItem = 0;
}

void CCustomTreeCtrl::ReplaceToolTip(const QString& text) {
    if (!m_toolTip)
        return;
    m_toolTip->DelTool(viewport());
    m_toolTip->AddTool(viewport(), text);
}

void CCustomTreeCtrl::OnToolTipMouseMove(const QPoint& viewportPoint) {
    const TreeItem item = HitTest(viewportPoint);
    if (!item || !IsUserItem(item)) {
        RemoveToolTip();
        return;
    }
    const _tagTreeData* entry = m_model->data(item);
    switch (usertree::spotOf(GetItemTextRect(item), viewportPoint)) {
        case usertree::ItemSpot::Text:
            if (item == m_toolTipItem)
                return;
            if (m_toolTip)
                m_toolTip->DelTool(viewport());
            m_strToolTipText.clear();
            if (entry) {
                m_strToolTipText = contactview::directoryUserToolTip(*entry);
                ReplaceToolTip(m_strToolTipText);
            }
            m_toolTipItem = item;
            return;
        case usertree::ItemSpot::PhoneSquare:
            if (entry) {
                const QString text = usertree::phoneToolTipText(entry->nPhoneState);
                if (text != m_strToolTipText) {
                    ReplaceToolTip(text);
                    m_strToolTipText = text;
                    m_toolTipItem = 0;
                }
                return;
            }
            break;
        case usertree::ItemSpot::Elsewhere:
            break;
    }
    RemoveToolTip();
}

// --- dragging users out --------------------------------------------------

// Users are dragged only onto windows of this program, which take them
// through UM_ADD_USERS: the drag follows the pointer while the button is held
// and never offers data to other programs.
bool CCustomTreeCtrl::BeginDrag(TreeItem item) {
    if (m_bDragging)
        return false;
    // The phone console may have come or gone since the last drag.
    m_agentLookup = {};
    setFocus(Qt::MouseFocusReason);
    SelectItem(item);
    if (m_bDragDisabled || !CanDragItem(item))
        return false;
    const QModelIndex index = m_model->indexOf(item);
    const QRect row = index.isValid() ? visualRect(index) : QRect();
    const QRect text = GetItemTextRect(item);
    const QRect picture = row.isEmpty() ? QRect() : QRect(row.topLeft(), text.bottomRight());
    const QPixmap image = picture.isEmpty() ? QPixmap() : viewport()->grab(picture);
    if (image.isNull())
        return false;

    m_dragItem = item;
    QLabel* label = contactview::newDragImage(image);
    label->resize(image.size() / image.devicePixelRatio());
    label->move(m_lastGlobalPos);
    label->show();
    m_dragImage = label;
    m_bDragging = true;
    platform::setTimer(handle(), TIMER_DRAG_SCROLL, kDragScrollMs);
    UpdateDragCursor();
    return true;
}

QWidget* CCustomTreeCtrl::WindowAt(const QPoint& globalPos) const {
    // The drag image follows the pointer; it is never the window dropped on.
    return contactview::widgetUnderDragImage(m_dragImage, globalPos);
}

void CCustomTreeCtrl::UpdateDragCursor() {
    if (!m_bDragging)
        return;
    QWidget* window = WindowAt(m_lastGlobalPos);
    QCursor cursor(Qt::ForbiddenCursor);
    if (window && IsDropTargetWindow(window))
        cursor = m_bControlDown && m_bCopyOnCtrlDrag ? m_copyDragCursor : m_dragCursor;
    if (m_bOverrideCursor) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        m_bOverrideCursor = true;
    }
}

void CCustomTreeCtrl::OnDragMouseMove(const QPoint& globalPos) {
    if (m_dragImage)
        m_dragImage->move(globalPos);
    UpdateDragCursor();
    // The view would answer rows scrolled out of sight for a point past its
    // edge; a drag that leaves the tree is over none of them.
    const QPoint point = viewport()->mapFromGlobal(globalPos);
    const TreeItem item = viewport()->rect().contains(point) ? HitTest(point) : 0;
    const TreeItem dropItem = item ? GetDropTargetItem(item) : 0;
    if (dropItem) {
        m_dropTargetItem = dropItem;
        SelectDropTarget(dropItem);
        platform::setTimer(handle(), TIMER_HOVER_EXPAND, kHoverExpandMs);
    } else {
        m_dropTargetItem = 0;
        SelectDropTarget(0);
        SelectItem(m_dragItem);
    }
}

void CCustomTreeCtrl::OnDrop(const QPoint& globalPos) {
    const TreeItem dragItem = m_dragItem;
    const TreeItem dropItem = m_dropTargetItem;
    EndDrag();
    // The decisions about the drop see the items of the drag, as they did
    // while it ran.
    m_dragItem = dragItem;
    m_dropTargetItem = dropItem;
    QWidget* window = WindowAt(globalPos);
    if (window && IsDropTargetWindow(window))
        OnDropItem(window, dragItem, dropItem);
    if (dragItem && m_model->contains(dragItem))
        SelectItem(dragItem);
    m_dragItem = 0;
    m_dropTargetItem = 0;
}

void CCustomTreeCtrl::EndDrag() {
    if (!m_bDragging)
        return;
    platform::killTimer(handle(), TIMER_DRAG_SCROLL);
    if (m_dragImage)
        m_dragImage->close();
    m_dragImage = nullptr;
    m_bDragging = false;
    SelectDropTarget(0);
    m_dragItem = 0;
    m_dropTargetItem = 0;
    if (m_bOverrideCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_bOverrideCursor = false;
    }
}

void CCustomTreeCtrl::OnHoverExpandTimer() {
    platform::killTimer(handle(), TIMER_HOVER_EXPAND);
    if (m_dropTargetItem && IsGroupItem(m_dropTargetItem)) {
        SetItemImage(m_dropTargetItem, usertree::kGroupOpenImage, usertree::kGroupOpenImage);
        Expand(m_dropTargetItem, TVE_EXPAND);
    }
}

void CCustomTreeCtrl::OnDragScrollTimer() {
    if (!m_bDragging)
        return;
    const QRect client(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    const int step = usertree::dragScrollStep(client, m_lastGlobalPos);
    if (step == 0)
        return;
    verticalScrollBar()->triggerAction(step < 0 ? QAbstractSlider::SliderSingleStepSub
                                                : QAbstractSlider::SliderSingleStepAdd);
    viewport()->update();
}

// --- mouse and keys ------------------------------------------------------

void CCustomTreeCtrl::mousePressEvent(QMouseEvent* event) {
    m_lastGlobalPos = event->globalPosition().toPoint();
    m_bControlDown = event->modifiers().testFlag(Qt::ControlModifier);
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = point;
        m_pressItem = HitTest(point);
        m_bDragAttempted = false;
        setFocus(Qt::MouseFocusReason);
        if (m_pressItem)
            SelectItem(m_pressItem);
    } else if (event->button() == Qt::RightButton) {
        if (const TreeItem item = HitTest(point))
            SelectItem(item);
    }
    QTreeView::mousePressEvent(event);
}

void CCustomTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    m_lastGlobalPos = event->globalPosition().toPoint();
    m_bControlDown = event->modifiers().testFlag(Qt::ControlModifier);
    const QPoint point = event->position().toPoint();
    if (m_bDragging) {
        OnDragMouseMove(m_lastGlobalPos);
        return;
    }
    if (event->buttons().testFlag(Qt::LeftButton)) {
        if (m_pressItem && !m_bDragAttempted &&
            (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_bDragAttempted = true;
            if (BeginDrag(m_pressItem)) {
                OnDragMouseMove(m_lastGlobalPos);
                return;
            }
        }
        OnToolTipMouseMove(point);
        return;
    }
    OnToolTipMouseMove(point);
    QTreeView::mouseMoveEvent(event);
}

void CCustomTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    m_lastGlobalPos = event->globalPosition().toPoint();
    m_bControlDown = event->modifiers().testFlag(Qt::ControlModifier);
    if (event->button() == Qt::LeftButton && std::exchange(m_releaseEndsDoubleClick, false)) {
        m_pressItem = 0;
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const bool dragAttempted = m_bDragAttempted;
        if (m_bDragging)
            OnDrop(m_lastGlobalPos);
        else if (!dragAttempted)
            OnClick(event->position().toPoint());
        m_pressItem = 0;
        m_bDragAttempted = false;
        // After a drag the view's own release would select what lies under
        // the drop point; the drag has set the selection already.
        if (dragAttempted)
            return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CCustomTreeCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control) {
        m_bControlDown = true;
        UpdateDragCursor();
    }
    if (event->key() == Qt::Key_Escape && m_bDragging) {
        EndDrag();
        event->accept();
        return;
    }
    const TreeItem current = GetSelectedItem();
    if (current && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Plus) &&
        !m_model->isExpanded(current) && m_model->hasChildren(current)) {
        Expand(current, TVE_EXPAND);
        return;
    }
    if (current && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Minus) &&
        m_model->isExpanded(current)) {
        Expand(current, TVE_COLLAPSE);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CCustomTreeCtrl::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control) {
        m_bControlDown = false;
        UpdateDragCursor();
    }
    QTreeView::keyReleaseEvent(event);
}

bool CCustomTreeCtrl::viewportEvent(QEvent* event) {
    // The tree shows its own tooltip; the view's item tooltips stay off.
    if (event->type() == QEvent::ToolTip)
        return true;
    // The release that ends a double-click is no click of its own (a second
    // call from the phone square, a group closed again); the trees'
    // double-click handlers run whatever they override.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_releaseEndsDoubleClick = true;
    return QTreeView::viewportEvent(event);
}

void CCustomTreeCtrl::updateGeometries() {
    // Rows are as wide as the tree or as the widest label with its phone
    // picture, whichever is wider: a long label scrolls into view with its
    // picture, and a point right of a short label still hits its row.
    const int width = std::max(viewport()->width(), sizeHintForColumn(0));
    if (columnWidth(0) != width)
        setColumnWidth(0, width);
    QTreeView::updateGeometries();
}

// --- files from the desktop ----------------------------------------------

void CCustomTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CCustomTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint point = event->position().toPoint();
    if (const TreeItem item = HitTest(point)) {
        Expand(item, TVE_EXPAND);
        SelectDropTarget(item);
        SelectItem(item);
    }
    contactview::scrollForFileDrag(*this, point);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CCustomTreeCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    SelectDropTarget(0);
    event->accept();
}

void CCustomTreeCtrl::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data && CCustomTreeCtrlDropTarget::OffersFiles(*data)) {
        if (!HitTest(event->position().toPoint())) {
            SelectDropTarget(0);
            event->ignore();
            return;
        }
        const QStringList files = CCustomTreeCtrlDropTarget::DroppedFiles(*data);
        if (!files.isEmpty())
            OnDropFiles(files);
    }
    SelectDropTarget(0);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// --- skin ----------------------------------------------------------------

const CPictureObj* CCustomTreeCtrl::PhonePicture(int phoneState) const {
    const CPictureObj* picture = nullptr;
    switch (phoneState) {
        case 1:
            picture = &m_availablePhonePicture;
            break;
        case 2:
        case 3:
            picture = &m_busyPhonePicture;
            break;
        case 4:
            picture = &m_unavailablePhonePicture;
            break;
        default:
            return nullptr;
    }
    return picture->GetSizeInPixels(CPictureObj::kPictureDpi, CPictureObj::kPictureDpi).isEmpty()
               ? nullptr
               : picture;
}

bool CCustomTreeCtrl::InitializeSkin(const QString& skinName, QString& errText,
                                     const CSkinManager* manager, bool checkOnly) {
    m_bSkinApplied = false;
    CSkinManager own;
    if (!manager) {
        if (!own.Open(skinName, QString(), errText))
            return false;
        manager = &own;
    }
    if (!ReadSkinTreeCtrlInfo(manager->GetDocument(), skinName, errText))
        return false;
    if (!checkOnly) {
        m_bSkinApplied = true;
        if (!m_bSkinInitialised) {
            OnSkinInitialUpdate();
            m_bSkinInitialised = true;
        }
    }
    return true;
}

bool CCustomTreeCtrl::ReadSkinTreeCtrlInfo(const SkinDocumentPtr& doc, const QString& skinName,
                                           QString& errText) {
    errText = QString::fromUtf8(kSkinReadError);
    if (!doc)
        return false;
    const QString folder = CUtil::GetModuleFolder() + QStringLiteral("Skins/") + skinName + u'/';
    SkinLookup lookup = SkinLookup::NotFound;
    const pugi::xml_node node = SkinXPath(m_strSkinNodePath).SelectElement(*doc, lookup);
    if (lookup != SkinLookup::Found)
        return false;

    struct ColorProperty {
        const char* name;
        SkinColorRef Colors::*field;
    };
    static constexpr ColorProperty kColors[] = {
        {"group_text_color", &Colors::groupText},
        {"group_select_text_bk_color", &Colors::groupSelectedBack},
        {"group_unselect_text_bk_color", &Colors::groupBack},
        {"user_text_color", &Colors::userText},
        {"user_select_text_bk_color", &Colors::userSelectedBack},
        {"user_unselect_text_bk_color", &Colors::userBack},
        {"etc_text_color", &Colors::otherText},
        {"etc_select_text_bk_color", &Colors::otherSelectedBack},
        {"etc_unselect_text_bk_color", &Colors::otherBack},
    };
    QString busyName;
    QString availableName;
    QString unavailableName;
    for (const pugi::xml_node property : node.children("property")) {
        const std::string_view name = property.attribute("name").value();
        const QString value = QString::fromUtf8(property.attribute("value").value());
        bool matched = false;
        for (const ColorProperty& color : kColors) {
            if (name == color.name) {
                SkinColorRef parsed = 0;
                if (CSkinManager::ParseColor(value, parsed))
                    m_colors.*color.field = parsed;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (name == "phone_status_busy_image")
            busyName = value;
        else if (name == "phone_status_possibility_image")
            availableName = value;
        else if (name == "phone_status_wrong_number_image")
            unavailableName = value;
    }
    const auto load = [&folder](CPictureObj& picture, const QString& name) {
        picture = CPictureObj();
        if (!name.isEmpty())
            picture.LoadFromFile(folder + name);
    };
    load(m_busyPhonePicture, busyName);
    load(m_availablePhonePicture, availableName);
    load(m_unavailablePhonePicture, unavailableName);
    errText.clear();
    viewport()->update();
    return true;
}

void CCustomTreeCtrl::OnSkinInitialUpdate() {
    SetupImageList();
}

void CCustomTreeCtrl::SetupImageList() {
    m_imageList = m_statusImages;
    viewport()->update();
}
