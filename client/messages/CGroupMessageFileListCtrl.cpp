#include "client/messages/CGroupMessageFileListCtrl.h"

#include <QDir>
#include <QFileInfo>

#include "client/messages/ReceivedAttachmentRows.h"
#include "client/transfer/CGroupMessageManager.h"
#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/PlainName.h"
#include "platform/Prompt.h"

namespace {

const char* const kStateHeader = "상태";
constexpr int kNameWidth = 250;
constexpr int kStateWidth = 200;

const char* const kNotDownloaded = "미수신";
const char* const kDownloaded = "수신완료";
const char* const kNoRequest = "-1";

const char* const kAllMissingText =
    "선택하신 파일은 아직 다운로드 받지 않으셨거나 혹은 시스템내에 존재하지 않은 파일입니다.\r\n"
    "서버에서 해당 파일을 다시 다운로드 받으시겠습니까?";
const char* const kSomeMissingText =
    "선택하신 파일들중에는 아직 다운로드 받지 않으셨거나 혹은 시스템내에 존재하지 않은 파일이 "
    "있습니다.\r\n서버에서 해당 파일들을 다시 다운로드 받으시겠습니까?";
const char* const kAllDownloadingText =
    "선택하신 파일은 현재 다운로드 진행중입니다.\r\n다운로드가 완료 될 때까지 기다려주세요.";
const char* const kSomeDownloadingText =
    "선택하신 파일들중에는 현재 다운로드 진행중인 파일이 포함되어 있습니다.\r\n다운로드가 완료 "
    "될 때까지 기다려 주세요.";
const char* const kDownloadCaption = "다운로드";
const char* const kDownloadingCaption = "다운로드중...";

// The state texts of the queue's notices 1 to 11 (6 with 1 above: cancelled).
const char* const kStateTexts[] = {
    nullptr,
    "파일 다운로드 대기중입니다.",
    "서버에 연결중입니다.",
    "파일 다운로드 준비중입니다.",
    "서버 연결이 실패하였습니다.",
    "파일을 다운로드 중입니다.( %1% )",
    "파일 다운로드가 실패하였습니다.",
    "서버에 파일이 존재하지 않습니다.",
    "파일 다운로드가 실패하였습니다.",
    "파일 다운로드가 실패하였습니다.",
    "파일 다운로드가 실패하였습니다.",
    kDownloaded,
};
const char* const kCancelledText = "파일 다운로드가 취소되었습니다.";

// The message's own name of the attachment, which the relay and the
// message file know it by; column 0 shows it plain.
constexpr int kEntryNameRole = Qt::UserRole + 1;

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

CGroupMessageFileListCtrl::CGroupMessageFileListCtrl(QWidget* parent)
    : CFileListCtrl(parent),
      m_pQueue(&CGroupMessageManager::Instance()),
      m_registration(platform::MessageDispatcher::instance().registerTarget(*this)) {}

CGroupMessageFileListCtrl::~CGroupMessageFileListCtrl() {
    m_registration.reset();
}

void CGroupMessageFileListCtrl::InitColumns() {
    m_downloadingRows.clear();
    CFileListCtrl::InitColumns();
    setColumnCount(kGroupColumnCount);
    headerItem()->setText(kState, Text(kStateHeader));
    headerItem()->setText(kRequestId, QString());
    setColumnWidth(kName, kNameWidth);
    setColumnWidth(kState, kStateWidth);
    setColumnHidden(kState, false);
    setColumnHidden(kRequestId, true);
}

void CGroupMessageFileListCtrl::AddFile(const QString&, bool, quint64, quint64, qint64) {}

bool CGroupMessageFileListCtrl::SelectAllAndForward(QString& fileList) {
    fileList.clear();
    if (topLevelItemCount() == 0)
        return true;
    return Forward(fileList);
}

void CGroupMessageFileListCtrl::AddDownloadFile(const QString& name, bool converted, quint64 size,
                                                quint64 convertedSize, const QString& localPath) {
    CFileListCtrl::AddFile(name, converted, size, convertedSize, 0);
    QTreeWidgetItem* row = topLevelItem(topLevelItemCount() - 1);
    row->setData(kName, kEntryNameRole, name);
    row->setText(kPath, localPath);
    row->setText(kState, Text(localPath.isEmpty() ? kNotDownloaded : kDownloaded));
    row->setText(kRequestId, QString::fromLatin1(kNoRequest));
}

QString CGroupMessageFileListCtrl::AcceptedLocalPath(const QString& recorded, const QString& key) {
    if (recorded.isEmpty() || key.isEmpty())
        return QString();
    const QString temp =
        CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("temp"), QString());
    const QString folder = temp + PlainName(key);
    const QString path = QDir::cleanPath(recorded);
    if (!ReceivedFileNames::LiesDirectlyInside(temp, folder) ||
        !ReceivedFileNames::LiesDirectlyInside(folder, path))
        return QString();
    return path;
}

// --- requests ---

GroupMessageDownloadItem CGroupMessageFileListCtrl::BuildRequest(QTreeWidgetItem& row) {
    GroupMessageDownloadItem request;
    request.m_strMessageKey = m_strGroupMessageKey;
    request.m_strFileName = row.data(kName, kEntryNameRole).toString();
    request.m_hNotifyWnd = handle();
    request.m_strMDFilePath = m_strMDFilePath;
    request.m_nRequestId = m_pQueue->NextRequestId();
    row.setText(kRequestId, QString::number(request.m_nRequestId));
    return request;
}

bool CGroupMessageFileListCtrl::CollectFilesToDownload(Requests& requests, QString& text) {
    text.clear();
    requests.clear();
    int selected = 0;
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem& row = *topLevelItem(index);
        if (!row.isSelected())
            continue;
        ++selected;
        const QString path = row.text(kPath);
        if (path.isEmpty()) {
            if (!m_downloadingRows.contains(index))
                requests[index] = BuildRequest(row);
        } else if (!QFileInfo(path).isFile()) {
            row.setText(kPath, QString());
            requests[index] = BuildRequest(row);
        }
    }
    if (requests.empty())
        return false;
    text = Text(static_cast<int>(requests.size()) == selected ? kAllMissingText : kSomeMissingText);
    return true;
}

bool CGroupMessageFileListCtrl::CollectDownloadingIds(std::set<int>& ids, QString& text) {
    int selected = 0;
    for (int index = 0; index < topLevelItemCount(); ++index) {
        const QTreeWidgetItem& row = *topLevelItem(index);
        if (!row.isSelected())
            continue;
        ++selected;
        if (m_downloadingRows.contains(index))
            ids.insert(row.text(kRequestId).toInt());
    }
    if (ids.empty())
        return false;
    text =
        Text(static_cast<int>(ids.size()) == selected ? kAllDownloadingText : kSomeDownloadingText);
    return true;
}

bool CGroupMessageFileListCtrl::HasDownloadingSelection() {
    std::set<int> ids;
    QString text;
    return CollectDownloadingIds(ids, text);
}

// --- guarded actions ---

template <typename Action>
bool CGroupMessageFileListCtrl::GuardedAction(Requests& requests, bool& agreed, Action action) {
    agreed = false;
    if (!HasSelection() && topLevelItemCount() == 1)
        topLevelItem(0)->setSelected(true);
    platform::PromptRequest box;
    box.owner = parentWidget();
    if (CollectFilesToDownload(requests, box.text)) {
        box.caption = Text(kDownloadCaption);
        box.icon = platform::PromptIcon::Question;
        box.buttons = platform::PromptButtons::YesNo;
        agreed = platform::prompt().ask(box) == platform::PromptAnswer::Yes;
        return false;
    }
    std::set<int> ids;
    if (CollectDownloadingIds(ids, box.text)) {
        requests.clear();
        box.caption = Text(kDownloadingCaption);
        box.icon = platform::PromptIcon::Information;
        platform::prompt().ask(box);
        return false;
    }
    return action();
}

bool CGroupMessageFileListCtrl::ExecuteOrDownload(Requests& requests, bool& agreed) {
    return GuardedAction(requests, agreed, [this] {
        Execute();
        return true;
    });
}

bool CGroupMessageFileListCtrl::SaveAsOrDownload(Requests& requests, bool& agreed, bool quiet,
                                                 QWidget* dialogParent) {
    return GuardedAction(requests, agreed, [&] { return SaveAs(quiet, dialogParent); });
}

// --- the queue's notices ---

std::intptr_t CGroupMessageFileListCtrl::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                       std::intptr_t lParam) {
    if (message == CGroupMessageManager::kDownloadNotice)
        OnDownloadState(static_cast<int>(wParam), lParam);
    return 0;
}

void CGroupMessageFileListCtrl::OnDownloadState(int requestId, std::intptr_t notice) {
    const int state = static_cast<int>(notice & 0xFFFF);
    const int value = static_cast<int>((notice >> 16) & 0xFFFF);
    if (state < 1 || state > CGroupMessageManager::kNoticeCompleted)
        return;
    const QString id = QString::number(requestId);
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem& row = *topLevelItem(index);
        if (row.text(kRequestId) != id)
            continue;
        if (state <= CGroupMessageManager::kNoticeConnected) {
            m_downloadingRows.insert(index);
            row.setText(kState, Text(kStateTexts[state]));
        } else if (state == CGroupMessageManager::kNoticeProgress) {
            row.setText(kState, Text(kStateTexts[state]).arg(value));
        } else if (state == CGroupMessageManager::kNoticeCompleted) {
            row.setText(kPath, RecordedLocalPath(row.data(kName, kEntryNameRole).toString()));
            EndDownload(row, index, Text(kDownloaded));
        } else {
            const bool cancelled = state == CGroupMessageManager::kNoticeFailed && value == 1;
            EndDownload(row, index, cancelled ? Text(kCancelledText) : Text(kStateTexts[state]));
        }
        return;
    }
}

void CGroupMessageFileListCtrl::EndDownload(QTreeWidgetItem& row, int index, const QString& text) {
    m_downloadingRows.erase(index);
    row.setText(kState, text);
    row.setText(kRequestId, QString::fromLatin1(kNoRequest));
}

// The queue has written the downloaded file's path into the message file
// before it tells the window.
QString CGroupMessageFileListCtrl::RecordedLocalPath(const QString& name) const {
    CReceiveGroupMessageMD message(m_strMDFilePath);
    QList<MDGroupFileEntry> entries;
    if (message.IsLoaded())
        message.GetAttachments(entries);
    for (const MDGroupFileEntry& entry : entries) {
        if (entry.strName != name)
            continue;
        const QString path = AcceptedLocalPath(entry.strKey, m_strGroupMessageKey);
        if (path.isEmpty())
            break;
        return path;
    }
    CLogFile::Instance().WriteText(
        QStringLiteral("[ ERROR ] CGroupMessageFileListCtrl::OnDownloadState() - no local path "
                       "recorded for %1 in %2")
            .arg(received_files::PlainFileName(name), m_strMDFilePath));
    return QString();
}
