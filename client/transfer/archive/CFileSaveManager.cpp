#include "client/transfer/archive/CFileSaveManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "platform/MessageDispatcher.h"

namespace {

const QString kAlreadyRunningText = QStringLiteral("이전에 시작된 파일 저장 작업이 진행중입니다.");
const QString kThreadFailedText = QStringLiteral("파일 저장 스레드 생성 작업이 실패하였습니다.");
const QString kNoItemText = QStringLiteral("저장할 파일에 대한 정보가 존재하지 않습니다.");
const QString kInvalidItemText = QStringLiteral("파일 저장 정보가 올바르지 않습니다.");
const QString kSourceUnreadableText = QStringLiteral("원본 데이터 파일을 읽어들일 수 없습니다.");
const QString kSourceShortText =
    QStringLiteral("원본 데이터 파일의 크기가 지정된 크기보다 작습니다.");
const QString kTargetFailedText = QStringLiteral("저장 파일 생성이 실패하였습니다.");
const QString kCancelledText = QStringLiteral("사용자에 의해 작업이 취소되었습니다.");
const QString kDecryptText = QStringLiteral("복호화 작업을 진행중입니다. 잠시만 기다려 주세요!");

QString savingText(int number, int count) {
    return QStringLiteral("파일을 저장중입니다.( %1 / %2 )").arg(number).arg(count);
}

QString fileErrorText(const QFileDevice& file) {
    return file.errorString().left(kFileSaveErrorTextMax);
}

// 0, or the error number of the failed rename.
int renameOver(const QString& from, const QString& to) {
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray toName = QFile::encodeName(to);
    return std::rename(fromName.constData(), toName.constData()) == 0 ? 0 : errno;
}

// A target's new bytes wait in a temporary file beside it until the run
// ends. Putting them in place first moves what the target held aside, so
// that a later target's failure can put it back.
class StagedTarget {
public:
    explicit StagedTarget(const QString& target) : file_(target) {}

    bool open() { return file_.open(QIODevice::WriteOnly); }
    QSaveFile& file() { return file_; }

    // The empty text when the new bytes are in place, else why not; then
    // the target holds what it held before.
    QString putInPlace() {
        const QFileInfo before(file_.fileName());
        if (before.isFile()) {
            placed_ = before.canonicalFilePath();
            const QString failure = moveAside();
            if (!failure.isEmpty())
                return failure;
        }
        if (!file_.commit()) {
            const QString failure = fileErrorText(file_);
            putBackAside();
            return failure;
        }
        if (placed_.isEmpty())
            placed_ = QFileInfo(file_.fileName()).canonicalFilePath();
        inPlace_ = true;
        return {};
    }

    // Undoes putInPlace(): the old bytes are back, or the new file is gone.
    void takeBack() {
        if (!inPlace_)
            return;
        inPlace_ = false;
        if (!aside_.isEmpty())
            putBackAside();
        else if (!placed_.isEmpty())
            QFile::remove(placed_);
    }

    // Every target is in place: the old bytes go.
    void dropOldBytes() {
        if (!aside_.isEmpty())
            QFile::remove(std::exchange(aside_, QString()));
    }

private:
    // Renames the old file onto a fresh hidden name beside it.
    QString moveAside() {
        const QFileInfo info(placed_);
        QTemporaryFile reserved(info.dir().filePath(QLatin1Char('.') + info.fileName() +
                                                    QStringLiteral(".old.XXXXXX")));
        reserved.setAutoRemove(false);
        if (!reserved.open())
            return fileErrorText(reserved);
        const QString aside = reserved.fileName();
        reserved.close();
        if (const int error = renameOver(placed_, aside)) {
            const QString failure =
                QString::fromStdString(std::error_code(error, std::generic_category()).message())
                    .left(kFileSaveErrorTextMax);
            QFile::remove(aside);
            return failure;
        }
        aside_ = aside;
        return {};
    }

    void putBackAside() {
        if (!aside_.isEmpty())
            renameOver(std::exchange(aside_, QString()), placed_);
    }

    QSaveFile file_;
    QString placed_;  // the file the target names, links followed
    QString aside_;   // where its old bytes wait, or empty
    bool inPlace_ = false;
};

}  // namespace

struct CFileSaveManager::CopyRun {
    qint64 total = 0;
    qint64 copied = 0;
    // Open until the end of the run; dropping one that is not in place
    // removes its temporary file.
    std::vector<std::unique_ptr<StagedTarget>> targets;
};

CFileSaveManager::CFileSaveManager(QList<FileSaveItem> items) : m_lstItem(std::move(items)) {}

CFileSaveManager::~CFileSaveManager() {
    if (m_hThread.joinable()) {
        m_bCancel = true;
        // A send of the worker may still reach this thread's inbox after its
        // window was unregistered; the wait answers it, a bare join would not.
        m_finished.wait();
        m_hThread.join();
    }
}

bool CFileSaveManager::Start(platform::WindowHandle notifyWnd,
                             std::function<bool()> isNotifyWndVisible) {
    if (m_bRunning) {
        platform::sendMessage(notifyWnd, kFileSaveStatusMessage, kFileSaveAlreadyRunning,
                              reinterpret_cast<std::intptr_t>(&kAlreadyRunningText));
        return false;
    }
    // The previous worker has sent its last message and is leaving.
    if (m_hThread.joinable())
        m_hThread.join();
    m_hNotifyWnd = notifyWnd;
    m_isNotifyWndVisible = std::move(isNotifyWndVisible);
    m_bCancel = false;
    m_finished.reset();
    m_bRunning = true;
    try {
        m_hThread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        m_bRunning = false;
        platform::sendMessage(notifyWnd, kFileSaveStatusMessage, kFileSaveThreadFailed,
                              reinterpret_cast<std::intptr_t>(&kThreadFailedText));
        return false;
    }
    return true;
}

void CFileSaveManager::RequestCancel() {
    m_bCancel = true;
}

bool CFileSaveManager::IsRunning() const {
    return m_bRunning;
}

void CFileSaveManager::run() {
    runOnce();
    m_bRunning = false;
    m_finished.set();
}

void CFileSaveManager::runOnce() {
    waitForNotifyWindow();
    if (m_lstItem.isEmpty()) {
        sendStatus(kFileSaveRefused, kNoItemText);
        return;
    }
    if (!std::all_of(m_lstItem.begin(), m_lstItem.end(),
                     [](const FileSaveItem& item) { return item.isValid(); })) {
        sendStatus(kFileSaveRefused, kInvalidItemText);
        return;
    }
    CopyRun copy;
    for (const FileSaveItem& item : m_lstItem)
        copy.total += item.m_nLength;
    sendProgress(kFileSaveProgressRange, 100);
    const QString result = copyAll(copy);
    copy.targets.clear();
    finishRun(result.isEmpty() ? kFileSaveDone : kFileSaveStopped, result);
}

void CFileSaveManager::waitForNotifyWindow() {
    if (!m_isNotifyWndVisible)
        return;
    for (int wait = 0; wait < kFileSaveVisibleWaits && !m_bCancel && !m_isNotifyWndVisible();
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(kFileSaveVisibleWaitMs));
}

void CFileSaveManager::finishRun(FileSaveCode code, const QString& result) {
    sendProgress(kFileSaveProgressPosition, 100);
    sendStatus(code, result);
}

// The empty text when every target is in place, else why the run stopped.
QString CFileSaveManager::copyAll(CopyRun& copy) {
    for (int index = 0; index < m_lstItem.size(); ++index) {
        const QString failure = copyItem(copy, m_lstItem[index], index + 1);
        if (!failure.isEmpty())
            return failure;
    }
    for (std::size_t placed = 0; placed < copy.targets.size(); ++placed) {
        const QString failure = copy.targets[placed]->putInPlace();
        if (failure.isEmpty())
            continue;
        // Latest first, so a target named twice ends with its oldest bytes.
        while (placed-- > 0)
            copy.targets[placed]->takeBack();
        return failure;
    }
    for (const std::unique_ptr<StagedTarget>& target : copy.targets)
        target->dropOldBytes();
    return {};
}

QString CFileSaveManager::copyItem(CopyRun& copy, const FileSaveItem& item, int number) {
    QFile source(item.m_strSource);
    if (!source.open(QIODevice::ReadOnly))
        return kSourceUnreadableText;
    if (source.size() - item.m_nOffset < item.m_nLength)
        return kSourceShortText;
    if (!source.seek(item.m_nOffset))
        return fileErrorText(source);
    auto target = std::make_unique<StagedTarget>(item.m_strTarget);
    if (!target->open())
        return kTargetFailedText;
    QSaveFile& output = target->file();
    copy.targets.push_back(std::move(target));
    sendStatus(kFileSaveStatus, savingText(number, m_lstItem.size()));

    char block[kFileSaveBlockBytes];
    for (qint64 done = 0; done < item.m_nLength;) {
        if (m_bCancel)
            return kCancelledText;
        const qint64 wanted = std::min(kFileSaveBlockBytes, item.m_nLength - done);
        const qint64 read = source.read(block, wanted);
        if (read < 0)
            return fileErrorText(source);
        if (read == 0)  // the source shrank under us
            return kSourceShortText;
        if (output.write(block, read) != read)
            return fileErrorText(output);
        done += read;
        copy.copied += read;
        sendProgress(kFileSaveProgressPosition,
                     static_cast<std::intptr_t>(double(copy.copied) * 100.0 / double(copy.total)));
    }
    source.close();
    if (!output.flush())
        return fileErrorText(output);
    if (m_bCancel)
        return kCancelledText;
    if (item.m_bDecryptNotice)
        sendStatus(kFileSaveStatus, kDecryptText);
    return {};
}

void CFileSaveManager::sendStatus(FileSaveCode code, const QString& text) {
    platform::sendMessage(m_hNotifyWnd, kFileSaveStatusMessage, code,
                          reinterpret_cast<std::intptr_t>(&text));
}

void CFileSaveManager::sendProgress(FileSaveProgress what, std::intptr_t value) {
    platform::sendMessage(m_hNotifyWnd, kFileSaveProgressMessage, what, value);
}
