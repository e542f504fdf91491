#include "client/messages/CFileListCtrl.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QSet>

#include "client/messages/ReceivedAttachmentRows.h"
#include "client/transfer/archive/CFileSaveDlg.h"
#include "client/transfer/archive/CMDFile.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/DesktopOpener.h"
#include "platform/Prompt.h"

namespace {

const char* const kHeaders[CFileListCtrl::kColumnCount] = {
    "파일 이름", "Byte", "크기", "파일 경로", "파일 변환 여부", "변환후의 파일 크기(Byte)"};
constexpr int kWidths[CFileListCtrl::kColumnCount] = {300, 0, 100, 0, 0, 0};

const char* const kErrorCaption = "에러";
const char* const kSelectCaption = "선택";
const char* const kInformationCaption = "정보";
const char* const kRunNothingSelected = "실행하시려는 파일을 리스트에서 선택해 주세요.";
const char* const kSaveNothingSelected = "저장하시려는 파일을 리스트에서 선택해 주세요.";
const char* const kForwardNothingSelected = "전달하시려는 파일을 리스트에서 선택해 주세요.";
const char* const kOwnFileMissing =
    "시스템에서 지정된 파일을 찾을 수 없습니다. 파일이 삭제되었거나 이동되었을 수 있습니다.";
const char* const kDataFileMissing = "시스템에서 지정된 메신저 데이터 파일을 찾을 수 없습니다.";
const char* const kFolderTitle = "저장할 경로를 선택하여 주세요.";
const char* const kAllFilesFilter = "모든 파일(*.*)";
// %1 the file's name, %2 the desktop's name of its type.
const char* const kRunnableQuestion =
    "\"%1\" 파일은 %2 형식입니다.\r\n이 형식의 파일은 열면 프로그램으로 실행됩니다.\r\n\r\n"
    "보낸 사람을 믿을 수 있을 때만 여십시오. 파일을 여시겠습니까?";

constexpr int kOffsetRole = Qt::UserRole;

void ShowBox(const char* caption, const QString& text, platform::PromptIcon icon, QObject* owner) {
    platform::PromptRequest request;
    request.caption = QString::fromUtf8(caption);
    request.text = text;
    request.icon = icon;
    request.owner = owner;
    platform::prompt().ask(request);
}

void ShowBox(const char* caption, const char* text, platform::PromptIcon icon, QObject* owner) {
    ShowBox(caption, QString::fromUtf8(text), icon, owner);
}

// Kinds whose rows name files of their own rather than stretches of the
// data file.
bool IsOwnFileKind(int kind) {
    return kind == CMDFile::kSendMessage || kind == CMDFile::kSendFile ||
           kind == CMDFile::kReceiveGroupMessage || kind == CMDFile::kSendGroupMessage;
}

}  // namespace

CFileListCtrl::CFileListCtrl(QWidget* parent)
    : QTreeWidget(parent), m_dialogs(StandardFileDialogs()) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
}

CFileListCtrl::~CFileListCtrl() = default;

void CFileListCtrl::InitColumns() {
    clear();
    setColumnCount(kColumnCount);
    QStringList headers;
    for (const char* header : kHeaders)
        headers << QString::fromUtf8(header);
    setHeaderLabels(headers);
    for (int column = 0; column < kColumnCount; ++column) {
        setColumnWidth(column, kWidths[column]);
        setColumnHidden(column, kWidths[column] == 0);
        if (column != kName)
            headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (CSystemImageList::ImageList* icons = m_systemImageList.GetImageList(true))
        setIconSize(icons->GetIconSize());
}

void CFileListCtrl::AddFile(const QString& path, bool converted, quint64 size,
                            quint64 storedSize, qint64 itemData) {
    const QString name = received_files::PlainFileName(path);
    auto* row = new QTreeWidgetItem();
    row->setText(kName, name);
    row->setText(kBytes, QString::number(size));
    row->setText(kSize, DisplaySize(size));
    row->setText(kPath, path);
    row->setText(kConverted, converted ? QStringLiteral("1") : QStringLiteral("0"));
    row->setText(kStoredBytes, QString::number(storedSize));
    for (int column = kBytes; column < kColumnCount; ++column)
        row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(kName, kOffsetRole, itemData);
    const qsizetype point = name.lastIndexOf(u'.');
    const QString extension = point >= 0 ? name.mid(point + 1) : QString();
    const int icon = m_systemImageList.GetIconIndex(QStringLiteral(".%1").arg(extension), false);
    if (CSystemImageList::ImageList* icons = m_systemImageList.GetImageList(true))
        row->setIcon(kName, icons->GetIcon(icon));
    addTopLevelItem(row);
}

QString CFileListCtrl::DisplaySize(quint64 bytes) {
    if (bytes < 1024)
        return QStringLiteral("1KB");
    QString digits = QString::number(bytes / 1024);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits + QStringLiteral("KB");
}

void CFileListCtrl::SetSource(int kind, const QString& dataFilePath) {
    m_nKind = kind;
    m_strDataFilePath = dataFilePath;
}

void CFileListCtrl::SetFileDialogs(FileDialogs dialogs) {
    m_dialogs = std::move(dialogs);
}

CFileListCtrl::FileDialogs CFileListCtrl::StandardFileDialogs() {
    FileDialogs dialogs;
    // A name typed without an extension takes the proposed name's.
    dialogs.chooseSavePath = [](QWidget* owner, const QString& name) -> std::optional<QString> {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QString::fromUtf8(kAllFilesFilter));
        const qsizetype point = name.lastIndexOf(u'.');
        if (point >= 0)
            dialog.setDefaultSuffix(name.mid(point + 1));
        dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    };
    dialogs.chooseFolder = [](QWidget* owner, const QString& title) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(owner, title);
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    };
    return dialogs;
}

void CFileListCtrl::SelectAll() {
    for (int index = 0; index < topLevelItemCount(); ++index)
        topLevelItem(index)->setSelected(true);
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

bool CFileListCtrl::HasSelection() const {
    for (int index = 0; index < topLevelItemCount(); ++index) {
        if (topLevelItem(index)->isSelected())
            return true;
    }
    return false;
}

bool CFileListCtrl::HasOwnFiles() const {
    return IsOwnFileKind(m_nKind);
}

void CFileListCtrl::Preselect() {
    if (!HasSelection() && topLevelItemCount() == 1)
        topLevelItem(0)->setSelected(true);
}

QString CFileListCtrl::TempFolder() const {
    return CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("temp"), QString());
}

// A data file read before has its read-marked name now.
FileSaveItem CFileListCtrl::RequestOf(const QTreeWidgetItem& row,
                                                     const QString& target) {
    FileSaveItem item;
    item.m_strTarget = target;
    if (HasOwnFiles()) {
        item.m_strSource = row.text(kPath);
        item.m_nOffset = 0;
        item.m_nLength = row.text(kBytes).toLongLong();
        item.m_bDecryptNotice = false;
        return item;
    }
    if (!CMDFile::FileExists(m_strDataFilePath)) {
        const QString marked = CMDFile::AddMDReadMark(m_strDataFilePath);
        if (CMDFile::FileExists(marked))
            m_strDataFilePath = marked;
    }
    item.m_strSource = m_strDataFilePath;
    item.m_nOffset = row.data(kName, kOffsetRole).toLongLong();
    item.m_bDecryptNotice = row.text(kConverted) == u"1";
    item.m_nLength = (item.m_bDecryptNotice ? row.text(kStoredBytes) : row.text(kBytes)).toLongLong();
    return item;
}

void CFileListCtrl::CollectSelected(const QString& folder, QList<FileSaveItem>& items,
                                    bool freeNames) {
    QSet<QString> taken;
    for (int index = 0; index < topLevelItemCount(); ++index) {
        const QTreeWidgetItem& row = *topLevelItem(index);
        if (!row.isSelected())
            continue;
        const QString target =
            received_files::FreeDestination(folder, row.text(kName), taken, freeNames);
        if (target.isEmpty()) {
            CLogFile::Instance().WriteText(
                QStringLiteral("[ ERROR ] CFileListCtrl::CollectSelected() - no place for %1 in %2")
                    .arg(row.text(kName), folder));
            continue;
        }
        taken.insert(target);
        items.append(RequestOf(row, target));
    }
}

bool CFileListCtrl::SourcesExist(const QList<FileSaveItem>& items) const {
    for (const FileSaveItem& item : items) {
        if (!QFileInfo::exists(item.m_strSource)) {
            ShowBox(kErrorCaption, HasOwnFiles() ? kOwnFileMissing : kDataFileMissing,
                    platform::PromptIcon::Error, parentWidget());
            return false;
        }
    }
    return true;
}

// The dialog shows no box of its own; its result text is the one box of a
// failure. A copy keeps no executable bit, whatever the source had.
bool CFileListCtrl::CopyAll(const QList<FileSaveItem>& items, QWidget* parent,
                            QString* resultText) {
    CFileSaveDlg dialog(items, true, true, parent);
    const bool copied = dialog.DoModal() == CFileSaveDlg::kIdOk;
    if (resultText != nullptr)
        *resultText = dialog.GetResultText();
    if (!copied) {
        ShowBox(kErrorCaption, dialog.GetResultText(), platform::PromptIcon::Error, parent);
        return false;
    }
    for (const FileSaveItem& item : items)
        received_files::ClearExecutableBits(item.m_strTarget);
    return true;
}

bool CFileListCtrl::AskToOpen(const QString& path, const QString& typeName) const {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = QString::fromUtf8(kRunnableQuestion).arg(QFileInfo(path).fileName(), typeName);
    request.icon = platform::PromptIcon::Warning;
    request.buttons = platform::PromptButtons::YesNo;
    request.defaultButton = platform::PromptAnswer::No;
    request.owner = parentWidget();
    return platform::prompt().ask(request) == platform::PromptAnswer::Yes;
}

// Never started as a program: the desktop's opener gets each file, and a
// type it would run is opened only when the user says so.
void CFileListCtrl::OpenCopies(const QList<FileSaveItem>& items) const {
    for (const FileSaveItem& item : items) {
        const QString& path = item.m_strTarget;
        if (const std::optional<QString> type = received_files::RunnableTypeOf(path)) {
            if (!AskToOpen(path, *type))
                continue;
        }
        if (!platform::DesktopOpener::openFile(path))
            CLogFile::Instance().WriteText(
                QStringLiteral("[ ERROR ] CFileListCtrl::Execute() - not opened: %1").arg(path));
    }
}

bool CFileListCtrl::Execute() {
    Preselect();
    if (!HasSelection()) {
        ShowBox(kErrorCaption, kRunNothingSelected, platform::PromptIcon::Warning, parentWidget());
        return false;
    }
    QList<FileSaveItem> items;
    // A group message's attachments are opened where the download put
    // them, the path its row records; no copy is made.
    const bool downloaded = m_nKind == CMDFile::kReceiveGroupMessage;
    CollectSelected(TempFolder(), items, false);
    if (downloaded) {
        for (FileSaveItem& item : items)
            item.m_strTarget = item.m_strSource;
    }
    if (!SourcesExist(items))
        return false;
    if (downloaded) {
        for (const FileSaveItem& item : items)
            received_files::ClearExecutableBits(item.m_strTarget);
    } else if (!CopyAll(items, parentWidget())) {
        return false;
    }
    OpenCopies(items);
    return true;
}

bool CFileListCtrl::SaveAs(bool quiet, QWidget* dialogParent) {
    Preselect();
    const QList<QTreeWidgetItem*> rows = selectedItems();
    if (rows.isEmpty()) {
        ShowBox(kSelectCaption, kSaveNothingSelected, platform::PromptIcon::Warning, parentWidget());
        return false;
    }
    QList<FileSaveItem> items;
    if (rows.size() == 1) {
        const std::optional<QString> path = m_dialogs.chooseSavePath(this, rows[0]->text(kName));
        if (!path)
            return false;
        items.append(RequestOf(*rows[0], *path));
    } else {
        const std::optional<QString> folder =
            m_dialogs.chooseFolder(this, QString::fromUtf8(kFolderTitle));
        if (!folder)
            return false;
        CollectSelected(*folder, items, true);
    }
    if (items.isEmpty())
        return true;
    if (!SourcesExist(items))
        return false;
    QString resultText;
    if (!CopyAll(items, dialogParent, &resultText))
        return false;
    if (!quiet)
        ShowBox(kInformationCaption, resultText, platform::PromptIcon::Information, parentWidget());
    return true;
}

bool CFileListCtrl::Forward(QString& fileList) {
    Preselect();
    if (!HasSelection()) {
        ShowBox(kSelectCaption, kForwardNothingSelected, platform::PromptIcon::Warning,
                parentWidget());
        return false;
    }
    QList<FileSaveItem> items;
    CollectSelected(TempFolder(), items, false);
    if (!SourcesExist(items) || !CopyAll(items, nullptr))
        return false;
    fileList.clear();
    for (const FileSaveItem& item : items)
        fileList += item.m_strTarget + u'\t';
    return true;
}

bool CFileListCtrl::SelectAllAndForward(QString& fileList) {
    fileList.clear();
    SelectAll();
    if (topLevelItemCount() == 0)
        return true;
    return Forward(fileList);
}
