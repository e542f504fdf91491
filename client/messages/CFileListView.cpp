#include "client/messages/CFileListView.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <unistd.h>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/FolderWalk.h"
#include "platform/Prompt.h"

namespace {

const char* const kSendingText = "현재 파일을 전송중입니다.";
const char* const kEmptyFileText = "%1 파일은 크기가 0 Byte 이므로 전송하실 수 없습니다.";
const char* const kNoReadPermissionText =
    "파일에 대한 읽기 권한이 없습니다. 파일이 열려있는지 확인하여 주세요.";
const char* const kFileTooLargeText =
    "%1 파일은 크기가 %2 MByte를 초과하므로 전송하실 수 없습니다.";
const char* const kTotalTooLargeText =
    "전송할 전체 파일의 크기가 %1 MByte를 초과하므로 전송하실 수 없습니다.";
const char* const kDuplicateText = "%1 파일은 이미 포함된 파일입니다.";
const char* const kAddMenuText = "파일 추가(&I)\tCtrl + I";
const char* const kDeleteMenuText = "파일 삭제(&D)\tDel";

constexpr std::uint64_t kMegabyte = 1048576;

struct ColumnWidth {
    int column;
    int width;
};
constexpr ColumnWidth kColumnWidths[] = {
    {FileListModel::kPathColumn, 325},       {FileListModel::kByteSizeColumn, 0},
    {FileListModel::kDisplaySizeColumn, 80}, {FileListModel::kModifiedColumn, 120},
    {FileListModel::kFileNameColumn, 0},
};

// Whether the file opens for reading. A pipe or a device would hold a
// blocking open, so the open never waits.
bool CanOpenForReading(const QString& path) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// The number at the start of a text as atol reads it (blanks, a sign,
// digits), held at the 64-bit limits instead of wrapping.
std::int64_t LeadingNumber(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
        negative = text.at(at++) == u'-';
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (; at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; ++at) {
        const int digit = text.at(at).unicode() - u'0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

// MAX_FILE megabytes in bytes; none when it is absent, empty, not a
// positive number or too large to count.
std::optional<std::uint64_t> SizeLimitOf(const QString& maxFile) {
    const std::int64_t megabytes = LeadingNumber(maxFile);
    if (megabytes <= 0)
        return std::nullopt;
    if (std::uint64_t(megabytes) > std::numeric_limits<std::uint64_t>::max() / kMegabyte)
        return std::nullopt;
    return std::uint64_t(megabytes) * kMegabyte;
}

}  // namespace

CFileListView::CFileListView(QWidget* parent) : QTreeView(parent) {
    setModel(&m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
}

CFileListView::~CFileListView() = default;

bool CFileListView::IsTransferring() const {
    for (const AttachmentOwner* owner :
         {m_sendFileView, m_sendMessageView, m_sendGroupMessageView}) {
        if (owner != nullptr && owner->IsSending())
            return true;
    }
    return false;
}

void CFileListView::InitColumns() {
    setAllColumnsShowFocus(true);
    m_model.SetImageList(m_images.GetImageList(true));
    setIconSize(m_images.GetImageList(true)->GetIconSize());
    header()->setStretchLastSection(false);
    for (const ColumnWidth& column : kColumnWidths) {
        setColumnHidden(column.column, column.width == 0);
        if (column.width > 0)
            header()->resizeSection(column.column, column.width);
    }
    setWindowTitle(QString::fromLatin1(kWindowText));
}

// --- adding ---

bool CFileListView::AddFile(const QString& path, QString& errorText) {
    return AddCheckedFile(path, errorText, ReadCheck::Open);
}

bool CFileListView::AddCheckedFile(const QString& path, QString& errorText, ReadCheck readCheck) {
    errorText.clear();
    if (IsTransferring()) {
        errorText = QString::fromUtf8(kSendingText);
        return false;
    }
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    const bool exists = info.exists();
    const std::uint64_t size = exists ? std::uint64_t(info.size()) : 0;
    const QString fileName = exists ? info.fileName() : QString();
    if (size == 0) {
        errorText = QString::fromUtf8(kEmptyFileText).arg(fileName);
        return false;
    }
    if (readCheck == ReadCheck::Open && !CanOpenForReading(path)) {
        errorText = QString::fromUtf8(kNoReadPermissionText);
        return false;
    }
    if (!KeepsWithinSizeLimit(size, fileName, errorText))
        return false;
    if (m_model.Contains(path)) {
        errorText = QString::fromUtf8(kDuplicateText).arg(fileName);
        return false;
    }
    m_model.Append({path, size, info.lastModified(), fileName, IconIndexOf(path, fileName)});
    return true;
}

bool CFileListView::KeepsWithinSizeLimit(std::uint64_t size, const QString& fileName,
                                         QString& errorText) const {
    const QString maxFile =
        CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("MAX_FILE"));
    const std::optional<std::uint64_t> limit = SizeLimitOf(maxFile);
    if (!limit)
        return true;
    if (size > *limit) {
        errorText = QString::fromUtf8(kFileTooLargeText).arg(fileName, maxFile);
        return false;
    }
    if (GetTotalSize() + size > *limit) {
        errorText = QString::fromUtf8(kTotalTooLargeText).arg(maxFile);
        return false;
    }
    return true;
}

// The icon of the file's type, by the extension of its name; a name without
// one is looked at itself.
int CFileListView::IconIndexOf(const QString& path, const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return m_images.GetIconIndex(path, false);
    const QString extension = fileName.mid(dot);
    const auto known = m_iconByExtension.constFind(extension);
    if (known != m_iconByExtension.constEnd())
        return *known;
    const int index = m_images.GetIconIndex(extension, false);
    m_iconByExtension.insert(extension, index);
    return index;
}

void CFileListView::ShowRefusal(const QString& text) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    request.owner = this;
    platform::prompt().ask(request);
}

// A box runs the event loop, and the owner's window may close meanwhile:
// each loop stops once the list is gone.
void CFileListView::AddFilesByDialog() {
    if (IsTransferring())
        return;
    const QPointer<CFileListView> self(this);
    QStringList chosen;
    {
        QFileDialog dialog(this);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted || !self)
            return;
        chosen = dialog.selectedFiles();
    }
    for (const QString& path : std::as_const(chosen)) {
        QString errorText;
        if (!AddFile(path, errorText))
            ShowRefusal(errorText);
        if (!self)
            return;
    }
}

void CFileListView::DropFiles(const QStringList& droppedPaths) {
    if (IsTransferring())
        return;
    const QPointer<CFileListView> self(this);
    const QStringList files = platform::FolderWalk::DroppedFiles(droppedPaths);
    for (const QString& path : files) {
        OfferDroppedFile(path);
        if (!self)
            return;
    }
}

void CFileListView::OfferDroppedFile(const QString& path) {
    if (!CanOpenForReading(path)) {
        ShowRefusal(QString::fromUtf8(kNoReadPermissionText));
        return;
    }
    QString errorText;
    if (!AddCheckedFile(path, errorText, ReadCheck::DoneByCaller))
        ShowRefusal(errorText);
    viewport()->update();
}

// --- removing ---

void CFileListView::DeleteSelectedFiles() {
    if (IsTransferring())
        return;
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    m_model.RemoveRows(rows);
}

QStringList CFileListView::GetFilePaths() const {
    QStringList paths;
    paths.reserve(m_model.Count());
    for (int row = 0; row < m_model.Count(); ++row)
        paths.append(m_model.At(row).path);
    return paths;
}

// --- commands, menu, keys and drops ---

void CFileListView::OnAddFile() {
    if (!IsTransferring())
        AddFilesByDialog();
}

void CFileListView::OnDeleteFile() {
    if (!IsTransferring())
        DeleteSelectedFiles();
}

MenuItems CFileListView::ContextMenuItems() const {
    const bool noneSelected = selectionModel()->selectedRows().isEmpty();
    return {menuCommand(kAddFileCommand, QString::fromUtf8(kAddMenuText)),
            menuCommand(kDeleteFileCommand, QString::fromUtf8(kDeleteMenuText),
                        noneSelected ? MF_GRAYED : 0)};
}

void CFileListView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (IsTransferring())
        return;
    std::unique_ptr<QMenu> built(MenuDefinitions::Build(menuDefinitionOf(ContextMenuItems())));
    CNewMenu menu;
    if (menu.LoadMenu(built.get()) != 1)
        return;
    // The menu object owns the built menu from here on and deletes it.
    built.release();
    const QPointer<CFileListView> self(this);
    const std::intptr_t command =
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, event->globalPos(), {});
    menu.DestroyMenuData();
    if (!self)
        return;
    if (command == kAddFileCommand)
        OnAddFile();
    else if (command == kDeleteFileCommand)
        OnDeleteFile();
}

void CFileListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_I && event->modifiers().testFlag(Qt::ControlModifier)) {
        event->accept();
        OnAddFile();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        OnDeleteFile();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CFileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (platform::FolderWalk::LocalPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CFileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (platform::FolderWalk::LocalPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

// The files are taken once the drop has ended, so the boxes they may bring
// never hold the dragging program.
void CFileListView::dropEvent(QDropEvent* event) {
    const QStringList paths = platform::FolderWalk::LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this, [this, paths] { DropFiles(paths); }, Qt::QueuedConnection);
}
