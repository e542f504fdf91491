#include "client/chat/CInviteUserListView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>

#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/SettingsKeys.h"
#include "platform/MessageDispatcher.h"

namespace {

constexpr int kLabelColumn = 0;
constexpr int kIdColumn = 1;

// The presentation methods 0 to 6, in the order of their commands.
const char* const kPresentationTexts[] = {
    "사용자명",
    "사용자명 부서명",
    "사용자명 (대화명)",
    "사용자명 부서명 (대화명)",
    "대화명 (사용자명)",
    "대화명 (사용자명 부서명)",
    "대화명",
};

QAction* addCommand(QMenu& menu, const QString& text, int commandId) {
    QAction* action = menu.addAction(text);
    action->setData(commandId);
    return action;
}

bool userInfoHidden() {
    const CIniReader settings(CEnviromentInfo_::GetConfigFilePath());
    return settings.GetString(QString::fromLatin1(settings::kMessengerAppInfo),
                              QStringLiteral("HIDE_USER_INFO"), QString()) == u"1";
}

}  // namespace

CInviteUserListView::CInviteUserListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("사용자"), QStringLiteral("ID")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    header()->setMinimumSectionSize(0);
    header()->resizeSection(kLabelColumn, chat::kParticipantColumnWidth);
    header()->resizeSection(kIdColumn, 0);
}

CInviteUserListView::~CInviteUserListView() = default;

bool CInviteUserListView::HasItem(const QString& text) const {
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->text(kLabelColumn) == text)
            return true;
    }
    return false;
}

bool CInviteUserListView::HasUser(const QString& userId) const {
    return FindUserRow(userId) != nullptr;
}

QTreeWidgetItem* CInviteUserListView::FindUserRow(const QString& userId) const {
    for (int row = topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (item->text(kIdColumn) == userId)
            return item;
    }
    return nullptr;
}

std::unique_ptr<QMenu> CInviteUserListView::CreateContextMenu(bool hasSelection,
                                                              bool withPictureItem) {
    auto menu = std::make_unique<QMenu>(this);
    addCommand(*menu, QStringLiteral("사용자 추가(&A)"), chat::kAddUserCommand);
    QAction* userInfo =
        addCommand(*menu, QStringLiteral("사용자 정보 보기(&U)"), chat::kUserInfoCommand);
    userInfo->setEnabled(hasSelection);
    if (userInfoHidden()) {
        menu->removeAction(userInfo);
        delete userInfo;
    }

    // The presentation methods as a sub-menu, the current one checked.
    auto* methods = new QMenu(QStringLiteral("대화창 사용자 보기 방식(&V)"), menu.get());
    const int current = CQuarrowMessengerApp::Instance().GetWhisperInviteUserPresentationMethod();
    for (int method = 0; method < int(std::size(kPresentationTexts)); ++method) {
        QAction* item = addCommand(*methods, QString::fromUtf8(kPresentationTexts[method]),
                                   chat::kFirstPresentationCommand + method);
        item->setCheckable(true);
        item->setChecked(method == current);
    }
    menu->addSeparator();
    menu->addMenu(methods);

    if (withPictureItem) {
        menu->addSeparator();
        addCommand(*menu, QStringLiteral("공개 사진 바꾸기(&C)..."), chat::kChangeMyPictureCommand);
    }
    return menu;
}

void CInviteUserListView::ShowContextMenu(bool hasSelection, bool withPictureItem) {
    const QPoint at = QCursor::pos();
    const std::unique_ptr<QMenu> menu = CreateContextMenu(hasSelection, withPictureItem);
    const QAction* chosen = menu->exec(at);
    if (chosen == nullptr || m_pOwnerView == nullptr || !chosen->data().isValid())
        return;
    platform::sendMessage(m_pOwnerView->handle(), platform::WM_COMMAND,
                          std::uintptr_t(chosen->data().toInt()), 0);
}

std::intptr_t CInviteUserListView::OnDropUsers(std::uintptr_t wParam, std::intptr_t lParam) {
    // An owner that hands the forwarded message back to the list would
    // forward it again without end; the second round stops here.
    static thread_local bool forwarding = false;
    if (m_pOwnerView == nullptr || wParam == 0 || forwarding)
        return 0;
    forwarding = true;
    const auto done = qScopeGuard([] { forwarding = false; });
    // One message for the whole drop, so that the view announces several
    // users at once and names every offline one in one message.
    platform::sendMessage(m_pOwnerView->handle(), chat::UM_DROP_INVITE_USERS, wParam, lParam);
    return 0;
}

void CInviteUserListView::contextMenuEvent(QContextMenuEvent* event) {
    ShowContextMenu(!selectedItems().isEmpty(), false);
    event->accept();
}
