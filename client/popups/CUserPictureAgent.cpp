#include "client/popups/CUserPictureAgent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/LeadingDecimal.h"
#include "platform/MessageDispatcher.h"

namespace {

bool hasCachedExtension(const QString& path) {
    const QString lower = path.toLower();
    for (const char* extension : CUserPictureAgent::kCachedExtensions) {
        if (lower.endsWith(QLatin1String(extension)))
            return true;
    }
    return false;
}

// The number of "<key>_<number>.<ext>": the text after the last "_"
// without its last four characters, read as the C library's atol does.
int cachedNumber(const QString& fileName) {
    const QString rest = fileName.mid(fileName.lastIndexOf(u'_') + 1);
    return leadingDecimal(QStringView(rest).chopped(std::min<qsizetype>(4, rest.size())));
}

}  // namespace

CUserPictureAgent& CUserPictureAgent::Instance() {
    static CUserPictureAgent agent;
    return agent;
}

CUserPictureAgent::~CUserPictureAgent() {
    StopAll();
    std::unique_lock<std::mutex> locker(m_lock);
    m_downloadEnded.wait(locker, [this] { return m_nUnfinished == 0; });
}

void CUserPictureAgent::SetServerUrl(const QString& url) {
    std::lock_guard<std::mutex> locker(m_lock);
    m_strServerUrl = url;
}

void CUserPictureAgent::RequestPicture(QString& localPath, platform::WindowHandle window,
                                       const QString& userId, int& requestNumber) {
    std::lock_guard<std::mutex> locker(m_lock);
    int cachedNumberFound = 0;
    localPath = FindCachedPicture(userId, cachedNumberFound);
    if (m_strServerUrl.isEmpty())
        return;
    requestNumber = ++m_nRequestCounter;
    auto* download = new CWebDownload(*this, requestNumber);
    m_requests.push_back(download);
    if (!download->Start(m_strServerUrl + userId, userId, cachedNumberFound, window)) {
        m_requests.pop_back();
        delete download;
        return;
    }
    ++m_nUnfinished;
}

void CUserPictureAgent::CancelRequest(int requestNumber) {
    std::lock_guard<std::mutex> locker(m_lock);
    m_requests.remove_if([requestNumber](CWebDownload* download) {
        if (download->GetId() != requestNumber)
            return false;
        download->RequestStop();
        return true;
    });
}

void CUserPictureAgent::StopAll() {
    std::lock_guard<std::mutex> locker(m_lock);
    for (CWebDownload* download : m_requests)
        download->RequestStop();
    m_requests.clear();
}

void CUserPictureAgent::OnDownloadComplete(bool success, const QString& localPath,
                                           const QString& userId, platform::WindowHandle window) {
    if (!success || localPath.isEmpty() || window.isNull())
        return;
    _tagUserPictureArrived arrived{userId, localPath};
    // The record lives on this stack during the call: only a window of this
    // program may be given it.
    platform::MessageDispatcher::instance().sendLocal(window, UM_USER_PICTURE_ARRIVED, 0,
                                                      reinterpret_cast<std::intptr_t>(&arrived));
}

void CUserPictureAgent::RemoveRequest(int requestNumber) {
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_requests.remove_if(
            [requestNumber](CWebDownload* download) { return download->GetId() == requestNumber; });
        --m_nUnfinished;
    }
    m_downloadEnded.notify_all();
}

QString CUserPictureAgent::FindCachedPicture(const QString& userId, int& number) {
    const QString folder = CWebDownload::PictureCacheFolder();
    const QString prefix = CWebDownload::PictureFileKey(userId) + u'_';
    QStringList candidates;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (name.startsWith(prefix) && name.indexOf(u'.', prefix.size()) >= 0 &&
            hasCachedExtension(name))
            candidates << name;
    }
    if (candidates.isEmpty())
        return {};
    int best = -1;
    qsizetype bestAt = 0;
    for (qsizetype at = 0; at < candidates.size(); ++at) {
        const int candidateNumber = cachedNumber(candidates[at]);
        if (candidateNumber > best) {
            best = candidateNumber;
            bestAt = at;
        }
    }
    for (qsizetype at = 0; at < candidates.size(); ++at) {
        if (at != bestAt)
            QFile::remove(folder + candidates[at]);
    }
    number = best;
    return folder + candidates[bestAt];
}
