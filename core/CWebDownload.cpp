#include "core/CWebDownload.h"

#include <cstdio>
#include <system_error>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QUrl>

#include "core/CUtil.h"
#include "core/PlainName.h"
#include "core/TextCipher.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"

namespace {

// Characters a file name of the cache must not hold, and their codes, in
// the order they are replaced.
constexpr struct {
    char16_t character;
    const char16_t* code;
} kFileKeyReplacements[] = {
    {u'\\', u"(a)"}, {u'/', u"(b)"}, {u':', u"(c)"}, {u'*', u"(d)"}, {u'?', u"(e)"},
    {u'"', u"(f)"},  {u'<', u"(g)"}, {u'>', u"(h)"}, {u'|', u"(i)"},
};

// Two downloads may start in the same millisecond with the same file name;
// each takes the next free number.
constexpr int kTemporaryNameAttempts = 64;

bool isShortAlphanumeric(const QString& text) {
    if (text.size() > CWebDownload::kMaxExtensionLength)
        return false;
    for (QChar c : text) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

// Opens a new temporary file "<number><file name>.tmp" in the cache folder,
// unbuffered: each block goes to the file as it arrives.
bool openTemporaryFile(QFile& file, const QString& folder, const QString& fileName) {
    std::uint32_t number = platform::clock().tickCount();
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt, ++number) {
        file.setFileName(folder + QString::number(number) + fileName + QStringLiteral(".tmp"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (!file.exists())
            return false;
    }
    return false;
}

// Replaces the target in one step, so the cached picture is either the old
// one or the new one, never missing or half written.
bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

CWebDownload::CWebDownload(Listener& listener, int requestNumber)
    : m_listener(listener), m_nRequestNumber(requestNumber) {}

CWebDownload::~CWebDownload() {
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // The worker deletes its own object at its end.
        m_thread.detach();
        return;
    }
    m_bOwnerDeletes = true;
    m_bStop = true;
    m_thread.join();
}

bool CWebDownload::Start(const QString& url, const QString& userId, int callerValue,
                         platform::WindowHandle window) {
    std::lock_guard<std::mutex> gate(m_startGate);
    if (m_thread.joinable())
        return false;
    m_strUrl = url;
    m_strUserId = userId;
    m_nCallerValue = callerValue;
    m_window = window;
    m_bStop = false;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWebDownload::RequestStop() {
    if (m_thread.joinable())
        m_bStop = true;
}

QString CWebDownload::PictureCacheFolder() {
    return CUtil::GetUserDataFolder() + QLatin1String(kCacheFolderName) + u'/';
}

QString CWebDownload::PictureFileKey(const QString& userId) {
    QString key;
    if (!SeedEncryptString(userId, key) || key.isEmpty())
        return userId;
    for (const auto& replacement : kFileKeyReplacements)
        key.replace(QChar(replacement.character), QString::fromUtf16(replacement.code));
    return key;
}

QString CWebDownload::PictureCachePath(const QString& userId, const QString& extension) {
    return PictureCacheFolder() + PictureFileKey(userId) + QStringLiteral("_0.") + extension;
}

QString CWebDownload::PictureFileName(const QString& url) {
    return PlainName(QUrl(url).fileName());
}

QString CWebDownload::PictureExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return QLatin1String(kUnknownExtension);
    const QString extension = fileName.mid(dot + 1).toLower();
    return isShortAlphanumeric(extension) ? extension : QLatin1String(kUnknownExtension);
}

void CWebDownload::Run() {
    { std::lock_guard<std::mutex> gate(m_startGate); }
    QString localPath;
    bool success = false;
    try {
        success = Fetch(localPath);
    } catch (...) {
        success = false;
    }
    if (!success)
        localPath.clear();
    m_listener.OnDownloadComplete(success, localPath, m_strUserId, m_window);
    m_listener.RemoveRequest(m_nRequestNumber);
    if (m_bOwnerDeletes)
        return;
    delete this;
}

bool CWebDownload::Fetch(QString& localPath) {
    const QString fileName = PictureFileName(m_strUrl);
    const QString extension = PictureExtension(fileName);
    if (fileName.isEmpty() || extension.isEmpty())
        return true;
    const QString folder = PictureCacheFolder();
    QDir().mkdir(folder);
    QFile temporary;
    if (!openTemporaryFile(temporary, folder, fileName))
        return false;
    const QString temporaryPath = temporary.fileName();
    bool moved = false;
    const auto removeTemporary = qScopeGuard([&] {
        if (!moved)
            QFile::remove(temporaryPath);
    });
    const QString cachePath = PictureCachePath(m_strUserId, extension);
    if (!DownloadInto(temporary) || !renameOver(temporaryPath, cachePath))
        return false;
    moved = true;
    localPath = cachePath;
    return true;
}

bool CWebDownload::DownloadInto(QFile& file) {
    const QByteArray marker(kNotFoundMarker);
    // The end of the previous block, so a marker cut by a block boundary is
    // still found.
    QByteArray tail;
    bool failed = false;
    qint64 written = 0;
    const auto sink = [&](const char* data, qsizetype size) {
        if (m_bStop)
            return false;
        QByteArray seen = tail;
        seen.append(data, size);
        if (seen.contains(marker)) {
            failed = true;
            return false;
        }
        tail = seen.right(marker.size() - 1);
        if (file.write(data, size) != size) {
            failed = true;
            return false;
        }
        written += size;
        return true;
    };
    platform::HttpRequest request;
    request.url = m_strUrl;
    request.noCache = true;
    const platform::HttpResult result = platform::HttpClient::stream(request, sink, &m_bStop);
    if (!file.flush())
        failed = true;
    file.close();
    return !failed && !m_bStop && result.transferred && !result.cancelled && result.status == 200 &&
           (result.contentLength < 0 || result.contentLength == written);
}
