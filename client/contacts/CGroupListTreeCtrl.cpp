#include "client/contacts/CGroupListTreeCtrl.h"

#include <algorithm>
#include <string_view>

#include "client/contacts/UserTreeRules.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "core/ClientMessages.h"
#include "core/FormatUserDisplayName.h"
#include "platform/WindowMessages.h"
#include "skin/LoadBitmapFile.h"
#include "skin/SkinXPath.h"

const QString CGroupListTreeCtrl::kSkinNodePath =
    QStringLiteral("//tab_page[@name='group_list_tree']");
const QString CGroupListTreeCtrl::kSkinReadError =
    QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[CGroupListTreeCtrl]).");

namespace {

const QString kTopLevelParent = QStringLiteral("0");
const QString kTopLevelParentAlias = QStringLiteral("ZERO");
const QString kHiddenDepartment = QStringLiteral("HIDDEN");
const QString kOnlineText = QStringLiteral("온라인");

bool isTopLevelParent(const QString& parentId) {
    return parentId == kTopLevelParent || parentId == kTopLevelParentAlias;
}

// The label of an entry announced by the server: no trailing blanks and no
// form feed, carriage return or line feed anywhere.
QString noticeLabel(const QString& nameText) {
    QString label = FormatUserDisplayName(nameText, 0);
    label.remove(u'\f');
    label.remove(u'\r');
    label.remove(u'\n');
    while (!label.isEmpty() && label.back().isSpace())
        label.chop(1);
    return label;
}

// A loading frame as the tree draws it: the mask colour becomes transparent.
QImage maskedFrame(const QImage& frame) {
    if (frame.isNull())
        return {};
    QImage image = frame.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = CGroupListTreeCtrl::kLoadingFrameMaskColor & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == mask)
                row[x] = 0;
        }
    }
    return image;
}

}  // namespace

CGroupListTreeCtrl::CGroupListTreeCtrl(QWidget* parent) : CCustomTreeCtrl(kSkinNodePath, parent) {}

CGroupListTreeCtrl::~CGroupListTreeCtrl() {
    ResetState();
}

std::intptr_t CGroupListTreeCtrl::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                std::intptr_t lParam) {
    if (message == UM_REBUILD_GROUP_LIST) {
        OnRebuildGroupList(wParam, lParam);
        return 0;
    }
    if (message == platform::WM_COMMAND) {
        OnCommand(wParam);
        return 0;
    }
    if (message == platform::WM_TIMER && wParam == TIMER_LOADING_ANIMATION)
        OnLoadingAnimationTimer();
    return CCustomTreeCtrl::handleMessage(message, wParam, lParam);
}

void CGroupListTreeCtrl::OnRebuildGroupList(std::uintptr_t kind, std::intptr_t lParam) {
    if (kind == kRebuildTopLevel) {
        BuildTopLevel();
    } else if (kind == kRowsArrived && lParam != 0) {
        // The text lives only during the call.
        const QString departmentId = *reinterpret_cast<const QString*>(lParam);
        OnDepartmentRowsArrived(departmentId);
    }
}

// --- filling -------------------------------------------------------------

void CGroupListTreeCtrl::BuildTopLevel() {
    RefreshDepartment(kTopLevelParent, kTreeRoot, true);
    // Opening the first department asks for its rows through the expansion
    // hook, as any other opening does; a user there does not open.
    if (const TreeItem first = GetRootItem())
        Expand(first, TVE_EXPAND);
    UpdateUserStatus(CMyInfo_::GetUserId(), 1, kOnlineText);
}

void CGroupListTreeCtrl::RefreshDepartment(const QString& parentId, TreeItem parentItem,
                                           bool topLevel) {
    const Lock guard(m_treeLock);
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    InsertChildren(parentId, parentItem, topLevel);
    setUpdatesEnabled(wasEnabled);
}

bool CGroupListTreeCtrl::InsertChildren(const QString& parentId, TreeItem parentItem,
                                        bool topLevel) {
    const Lock guard(m_treeLock);
    std::vector<_tagTreeData> rows;
    int userCount = 0;
    CDBEmulator::Instance().GetChildren(parentId, rows, userCount);
    if (!topLevel && !rows.empty())
        DeleteLoadingChildren(parentItem);
    for (const _tagTreeData& row : rows) {
        if (usertree::isGroupState(row.nState)) {
            InsertDepartmentRow(row, parentItem);
        } else {
            if (topLevel && !isTopLevelParent(row.strParentID))
                continue;
            InsertUserRow(row, parentItem);
        }
    }
    SortChildren(parentItem);
    return true;
}

void CGroupListTreeCtrl::InsertUserRow(const _tagTreeData& row, TreeItem parentItem) {
    if (m_userMap.count(row.strID))
        return;
    std::unique_ptr<_tagTreeData> record = NewRecordOfRow(row, 'o');
    record->nPhoneState = row.nPhoneState;
    record->strNickName = row.strNickName;
    record->nState = usertree::isUserState(row.nState) ? row.nState : 0;

    // Users go in at the place of their label among the siblings, so that
    // users of one order number keep the order of their names.
    const QString text = FormatUserDisplayName(row.strName, 0);
    const QString label = usertree::userLabel(
        text, record->strNickName, CQuarrowMessengerApp::Instance().GetUserPresentationMethod());
    TreeItem after = kInsertFirst;
    for (TreeItem sibling = GetChildItem(parentItem); sibling;
         sibling = GetNextSiblingItem(sibling)) {
        if (label.compare(GetItemLabel(sibling), Qt::CaseInsensitive) < 0)
            break;
        after = sibling;
    }
    const TreeItem item =
        InsertItem(text, record->nState, record->nState, record.get(), parentItem, after);
    if (!item)
        return;
    SetItemData(item, record.get());
    AddRecordItem(*record, item);
    m_itemMap[row.strID] = item;
    m_userMap[row.strID] = std::move(record);
}

void CGroupListTreeCtrl::InsertDepartmentRow(const _tagTreeData& row, TreeItem parentItem) {
    if (m_itemMap.count(row.strID) || row.strID == kHiddenDepartment)
        return;
    std::unique_ptr<_tagTreeData> record = NewRecordOfRow(row, 'O');
    record->strParentID = row.strParentID;
    record->strNickName = row.strNickName;
    record->nState = row.nState;
    const TreeItem item =
        InsertItem(FormatUserDisplayName(row.strName, 0), usertree::kGroupClosedImage,
                   usertree::kGroupClosedImage, record.get(), parentItem, kInsertLast);
    if (!item)
        return;
    SetItemData(item, record.get());
    InsertItem(usertree::kLoadingText, kFirstLoadingFrame, kFirstLoadingFrame, nullptr, item,
               kInsertLast);
    AddRecordItem(*record, item);
    m_itemMap[row.strID] = item;
    m_departmentRecords.push_back(std::move(record));
}

void CGroupListTreeCtrl::OnDepartmentRowsArrived(const QString& departmentId) {
    const Lock guard(m_treeLock);
    const auto found = m_itemMap.find(departmentId);
    if (found == m_itemMap.end())
        return;
    const TreeItem item = found->second;
    // Rows are only ever asked for departments; an answer naming a user
    // leaves the user's item alone.
    const _tagTreeData* record = GetItemData(item);
    if (!record || record->chKind != 'O')
        return;
    DeleteLoadingChildren(item);
    RefreshDepartment(departmentId, item, false);
    if (!ItemHasChildren(item)) {
        SetItemImage(item, usertree::kGroupClosedImage, usertree::kGroupClosedImage);
        Expand(item, TVE_COLLAPSE);
    } else {
        Expand(item, TVE_EXPAND);
    }
}

TreeItem CGroupListTreeCtrl::FindLoadingChild(TreeItem item) const {
    // Names come from the server and may read like the placeholder: only the
    // placeholder has no record.
    for (TreeItem child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        if (!GetItemData(child) && GetItemText(child) == usertree::kLoadingText)
            return child;
    }
    return 0;
}

void CGroupListTreeCtrl::DeleteLoadingChildren(TreeItem item) {
    const Lock guard(m_treeLock);
    while (const TreeItem placeholder = FindLoadingChild(item)) {
        StopLoadingAnimation(placeholder);
        DeleteItem(placeholder);
    }
}

// --- opening and closing -------------------------------------------------

void CGroupListTreeCtrl::OnGroupExpanded(TreeItem item) {
    QString departmentId;
    {
        const Lock guard(m_treeLock);
        const TreeItem placeholder = FindLoadingChild(item);
        if (!placeholder)
            return;
        StartLoadingAnimation(placeholder);
        const _tagTreeData* record = GetItemData(item);
        if (!record)
            return;
        departmentId = record->strID;
    }
    // The request goes out with the tree lock released.
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    if (m_bAnswerToThisWindow)
        link.SendUSR_GRPWindow(departmentId, handle());
    else
        link.SendUSR_GRP(departmentId);
}

void CGroupListTreeCtrl::OnGroupCollapsed(TreeItem item) {
    const Lock guard(m_treeLock);
    if (const TreeItem placeholder = FindLoadingChild(item))
        StopLoadingAnimation(placeholder);
}

// --- loading animation ---------------------------------------------------

void CGroupListTreeCtrl::StartLoadingAnimation(TreeItem placeholder) {
    const Lock guard(m_animationLock);
    if (std::find(m_loadingItems.begin(), m_loadingItems.end(), placeholder) !=
        m_loadingItems.end())
        return;
    m_loadingItems.push_back(placeholder);
    if (m_loadingItems.size() == 1) {
        m_nFrameIndex = kFirstLoadingFrame;
        platform::setTimer(handle(), TIMER_LOADING_ANIMATION, kLoadingAnimationMs);
    }
}

void CGroupListTreeCtrl::StopLoadingAnimation(TreeItem placeholder) {
    const Lock guard(m_animationLock);
    const auto found = std::find(m_loadingItems.begin(), m_loadingItems.end(), placeholder);
    if (found == m_loadingItems.end())
        return;
    m_loadingItems.erase(found);
    if (m_loadingItems.empty())
        platform::killTimer(handle(), TIMER_LOADING_ANIMATION);
}

void CGroupListTreeCtrl::StopAllLoadingAnimations() {
    const Lock guard(m_animationLock);
    m_loadingItems.clear();
    platform::killTimer(handle(), TIMER_LOADING_ANIMATION);
}

void CGroupListTreeCtrl::OnLoadingAnimationTimer() {
    const Lock guard(m_animationLock);
    std::vector<TreeItem> closed;
    for (TreeItem placeholder : m_loadingItems) {
        if (IsItemExpanded(GetParentItem(placeholder)))
            SetItemImage(placeholder, m_nFrameIndex, m_nFrameIndex);
        else
            closed.push_back(placeholder);
    }
    for (TreeItem placeholder : closed)
        StopLoadingAnimation(placeholder);
    if (++m_nFrameIndex > kLastLoadingFrame)
        m_nFrameIndex = kFirstLoadingFrame;
}

std::vector<TreeItem> CGroupListTreeCtrl::LoadingItems() const {
    const Lock guard(m_animationLock);
    return m_loadingItems;
}

int CGroupListTreeCtrl::LoadingFrameIndex() const {
    const Lock guard(m_animationLock);
    return m_nFrameIndex;
}

// --- server notices ------------------------------------------------------

bool CGroupListTreeCtrl::AddEntry(const QString& id, const QString& nameText, int state,
                                  const QString& parentId) {
    const Lock guard(m_treeLock);
    const bool department = usertree::isGroupState(state);
    if (department && id == kHiddenDepartment)
        return false;
    TreeItem parentItem = kTreeRoot;
    if (!isTopLevelParent(parentId)) {
        parentItem = FindDepartmentItem(parentId);
        if (!parentItem)
            return false;
    }
    // An unloaded department takes its rows from the directory when opened.
    if (FindLoadingChild(parentItem) || IsKnownUser(id))
        return false;

    TreeItem item = FindItem(id);
    if (!item) {
        // The session stored the entry before it passed the notice on, so
        // the directory has its nickname, phone state and order number.
        _tagTreeData stored;
        const bool known = CDBEmulator::Instance().GetUserInfoAtOrganization(id, stored);
        auto record = std::make_unique<_tagTreeData>();
        record->strID = id;
        record->nState = state;
        record->strName = nameText;
        record->strNickName = known ? stored.strNickName : QString();
        record->nPhoneState = known ? stored.nPhoneState : 0;
        record->strSortOrder = known ? stored.strSortOrder : QString();
        record->nDetail = 0;
        record->chKind = usertree::isUserState(state) ? 'o' : 'O';
        item =
            InsertItem(noticeLabel(nameText), state, state, record.get(), parentItem, kInsertLast);
        if (!item)
            return false;
        AddRecordItem(*record, item);
        SetItemData(item, record.get());
        m_itemMap[id] = item;
        if (usertree::isUserState(state))
            m_userMap[id] = std::move(record);
        else
            m_departmentRecords.push_back(std::move(record));
    }
    if (department)
        RefreshDepartment(id, item, false);
    SortChildren(parentItem);
    return true;
}

void CGroupListTreeCtrl::ReplaceEntry(const QString& id, const QString& nameText, int state,
                                      const QString& parentId) {
    const Lock guard(m_treeLock);
    RemoveUser(id);
    AddEntry(id, nameText, state, parentId);
}

bool CGroupListTreeCtrl::RemoveUser(const QString& id) {
    const Lock guard(m_treeLock);
    const TreeItem item = FindItem(id);
    if (!item)
        return false;
    // Everything below a department goes with it: records, map entries and
    // animations, so no later event finds an item that is gone.
    ForgetItems(Model().subtree(item));
    DeleteItem(item);
    return true;
}

void CGroupListTreeCtrl::ForgetItems(const std::vector<TreeItem>& items) {
    const Lock guard(m_treeLock);
    for (TreeItem item : items) {
        _tagTreeData* record = GetItemData(item);
        if (!record) {
            StopLoadingAnimation(item);
            continue;
        }
        const QString id = record->strID;
        const auto mapped = m_itemMap.find(id);
        if (mapped != m_itemMap.end() && mapped->second == item)
            m_itemMap.erase(mapped);
        SetItemData(item, nullptr);
        const auto user = m_userMap.find(id);
        if (user != m_userMap.end() && user->second.get() == record)
            m_userMap.erase(user);
        else
            EraseDepartmentRecord(record);
    }
}

void CGroupListTreeCtrl::EraseDepartmentRecord(const _tagTreeData* record) {
    const auto found = std::find_if(
        m_departmentRecords.begin(), m_departmentRecords.end(),
        [record](const std::unique_ptr<_tagTreeData>& r) { return r.get() == record; });
    if (found != m_departmentRecords.end())
        m_departmentRecords.erase(found);
}

// --- events for one user -------------------------------------------------

void CGroupListTreeCtrl::UpdateUserStatus(const QString& id, int state,
                                          const QString& presenceText) {
    (void)presenceText;
    const Lock guard(m_treeLock);
    bool parentNoted = false;
    TreeItem parent = kTreeRoot;
    const TreeItem item = FindItem(id);
    if (item && IsUserItem(item)) {
        parent = GetParentItem(item);
        parentNoted = true;
        SetItemImage(item, state, state);
    }
    const auto user = m_userMap.find(id);
    if (user != m_userMap.end() && usertree::isUserState(state))
        user->second->nState = state;
    if (parentNoted)
        SortChildren(parent);
}

void CGroupListTreeCtrl::SetUserPhoneState(const QString& id, int phoneState) {
    {
        const Lock guard(m_treeLock);
        const auto user = m_userMap.find(id);
        if (user != m_userMap.end())
            user->second->nPhoneState = phoneState;
    }
    viewport()->update();
}

void CGroupListTreeCtrl::SetUserNickname(const QString& id, const QString& nickName) {
    const Lock guard(m_treeLock);
    const TreeItem item = FindItem(id);
    if (!item || !IsUserItem(item))
        return;
    _tagTreeData* record = GetItemData(item);
    if (!record)
        return;
    record->strNickName = nickName;
    SetItemText(item, GetItemText(item));
}

void CGroupListTreeCtrl::SendNotifyToAll() {
    const Lock guard(m_treeLock);
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    RefreshUserLabels(GetRootItem());
    setUpdatesEnabled(wasEnabled);
}

void CGroupListTreeCtrl::ResetState() {
    const Lock guard(m_treeLock);
    StopAllLoadingAnimations();
    // The items go first, so none is left pointing at a freed record.
    DeleteAllItems();
    m_itemMap.clear();
    m_userMap.clear();
    m_departmentRecords.clear();
}

// --- lookups -------------------------------------------------------------

QString CGroupListTreeCtrl::GetSelectedUserId() const {
    const Lock guard(m_treeLock);
    const TreeItem item = GetSelectedItem();
    const _tagTreeData* record = GetItemData(item);
    return item && IsUserItem(item) && record ? record->strID : QString();
}

QString CGroupListTreeCtrl::GetSelectedGroupUsers() const {
    const Lock guard(m_treeLock);
    const TreeItem item = GetSelectedItem();
    const _tagTreeData* record = GetItemData(item);
    return item && IsGroupItem(item) && record ? record->strID : QString();
}

TreeItem CGroupListTreeCtrl::FindItem(const QString& id) const {
    const Lock guard(m_treeLock);
    const auto found = m_itemMap.find(id);
    return found == m_itemMap.end() ? 0 : found->second;
}

TreeItem CGroupListTreeCtrl::FindDepartmentItem(const QString& departmentId) const {
    const Lock guard(m_treeLock);
    for (const std::unique_ptr<_tagTreeData>& record : m_departmentRecords) {
        if (record->strID == departmentId) {
            const std::vector<TreeItem> items = RecordItems(*record);
            return items.empty() ? 0 : items.front();
        }
    }
    return 0;
}

bool CGroupListTreeCtrl::IsKnownUser(const QString& userId) const {
    const Lock guard(m_treeLock);
    return m_userMap.count(userId) != 0;
}

std::size_t CGroupListTreeCtrl::UserRecordCount() const {
    const Lock guard(m_treeLock);
    return m_userMap.size();
}

std::size_t CGroupListTreeCtrl::DepartmentRecordCount() const {
    const Lock guard(m_treeLock);
    return m_departmentRecords.size();
}

std::size_t CGroupListTreeCtrl::ItemMapCount() const {
    const Lock guard(m_treeLock);
    return m_itemMap.size();
}

// --- drops ---------------------------------------------------------------

TreeItem CGroupListTreeCtrl::GetDropTargetItem(TreeItem item) {
    (void)item;
    return 0;
}

// --- skin ----------------------------------------------------------------

bool CGroupListTreeCtrl::ReadSkinTreeCtrlInfo(const SkinDocumentPtr& doc, const QString& skinName,
                                              QString& errText) {
    if (!CCustomTreeCtrl::ReadSkinTreeCtrlInfo(doc, skinName, errText))
        return false;
    m_frames.fill(QImage());
    errText = kSkinReadError;
    if (!doc)
        return false;
    const QString folder = CUtil::GetModuleFolder() + QStringLiteral("Skins/") + skinName + u'/';
    SkinLookup lookup = SkinLookup::NotFound;
    const pugi::xml_node node = SkinXPath(GetSkinNodePath()).SelectElement(*doc, lookup);
    if (lookup != SkinLookup::Found)
        return false;
    for (const pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element)
            continue;
        if (std::string_view(element.name()) != "property" ||
            std::string_view(element.attribute("name").value()) != "loading_animation_images")
            continue;
        for (const pugi::xml_node image : element.children()) {
            if (image.type() != pugi::node_element)
                continue;
            const QString name = QString::fromUtf8(image.name());
            bool isNumber = false;
            const int frame = name.startsWith(QStringLiteral("image")) && name.size() == 7
                                  ? name.mid(5).toInt(&isNumber)
                                  : 0;
            if (!isNumber || frame < 1 || frame > kLoadingFrameCount)
                continue;
            LoadBitmapFile(m_frames[std::size_t(frame - 1)],
                           folder + QString::fromUtf8(image.attribute("value").value()));
        }
        for (const QImage& frame : m_frames) {
            if (frame.isNull())
                return false;
        }
    }
    errText.clear();
    return true;
}

void CGroupListTreeCtrl::SetupImageList() {
    CCustomTreeCtrl::SetupImageList();
    // The frames must sit at 14 to 28 whatever the status list holds.
    if (m_imageList.size() != std::size_t(kStatusImageCount)) {
        CLogFile::Instance().Write(
            "[ ERROR ] CGroupListTreeCtrl::SetupImageList - %d status images instead of %d.",
            static_cast<int>(m_imageList.size()), kStatusImageCount);
        m_imageList.resize(std::size_t(kStatusImageCount));
    }
    for (const QImage& frame : m_frames)
        m_imageList.push_back(maskedFrame(frame));
    viewport()->update();
}
