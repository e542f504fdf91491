#include "client/popups/CUserPictureAgent.h"

#include <mutex>
#include <unordered_map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QUrl>

#include "client/popups/PictureCacheIndex.h"
#include "controls/menu/MenuItemRecords.h"
#include "controls/menu/MenuSystemValues.h"
#include "core/CDBEmulator.h"
#include "core/CUtil.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "platform/MessageDispatcher.h"
#include "skin/SkinColor.h"

namespace {

// The number of "<key>_<number>.<ext>": the text after the last "_"
// without its last four characters, read as the C library's atol does.
int cachedNumber(const QString& fileName) {
    const QString rest = fileName.mid(fileName.lastIndexOf(u'_') + 1);
    return leadingDecimal(QStringView(rest).chopped(std::min<qsizetype>(4, rest.size())));
}

// The user's file key, enciphered once per user id: the cache is asked
// before every download and for every menu. The table forgets everything
// once it holds more users than an organisation has.
QString fileKeyOf(const QString& userId) {
    constexpr std::size_t kMaxRemembered = 200000;
    static std::mutex lock;
    static std::unordered_map<QString, QString> keys;
    std::lock_guard<std::mutex> locker(lock);
    auto found = keys.find(userId);
    if (found != keys.end())
        return found->second;
    if (keys.size() >= kMaxRemembered)
        keys.clear();
    return keys.emplace(userId, CWebDownload::PictureFileKey(userId)).first->second;
}

// One side of width w and height h reduced so the other fits `limit`,
// fractions cut off.
int reduced(int side, int other, int limit) {
    return static_cast<int>(static_cast<qint64>(side) * limit / other);
}

}  // namespace

void DrawPictureCaption(const QString& text, std::uint32_t, const QRect& itemRect,
                        QPainter& painter) {
    painter.save();
    painter.fillRect(itemRect, QColor::fromRgb(CUserPictureAgent::kCaptionColor));
    painter.setPen(Qt::white);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(itemRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

CUserPictureAgent& CUserPictureAgent::Instance() {
    static CUserPictureAgent agent;
    return agent;
}

CUserPictureAgent::~CUserPictureAgent() {
    StopAll();
    std::unique_lock<std::mutex> locker(m_lock);
    m_downloadEnded.wait(locker, [this] { return m_nUnfinished == 0; });
}

QString CUserPictureAgent::PictureAddress(const QString& serverUrl, const QString& userId) {
    // An id is the last piece of the address: a "/", "?" or "#" in it must
    // not start another piece, a query or a fragment.
    return serverUrl + QString::fromLatin1(QUrl::toPercentEncoding(userId));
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
    requestNumber = StartDownload(userId, cachedNumberFound, window);
}

int CUserPictureAgent::StartDownload(const QString& userId, int cachedNumber,
                                     platform::WindowHandle window) {
    const int number = ++m_nRequestCounter;
    auto* download = new CWebDownload(*this, number);
    m_requests.push_back(download);
    if (!download->Start(PictureAddress(m_strServerUrl, userId), userId, cachedNumber, window)) {
        m_requests.pop_back();
        delete download;
        return number;
    }
    ++m_nUnfinished;
    return number;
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
    m_menu = nullptr;
    m_nMenuRequest = 0;
    m_menuPicture.Clear();
    m_noPicture.Clear();
    m_bNoPictureLoaded = false;
}

QImage CUserPictureAgent::BeginMenuPicture(QMenu* menu, const QString& userId) {
    // Read before the lock: the directory may ask the server for the user.
    const QString caption = FormatUserDisplayName(CDBEmulator::Instance().GetUserName(userId));
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_menu)
        EndMenuBinding();
    m_menu = menu;
    ++m_nMenuBinding;
    m_menuPicture.m_strUserId = userId;
    m_menuPicture.m_strCaption = caption;
    int cachedNumberFound = 0;
    const QString cachedPath = FindCachedPicture(userId, cachedNumberFound);
    QImage shown;
    if (cachedPath.isEmpty()) {
        LoadNoPicture();
        shown = m_noPicture.m_picture;
    } else {
        m_menuPicture.m_picture = LoadScaledBitmap(cachedPath);
        shown = m_menuPicture.m_picture;
    }
    if (!m_strServerUrl.isEmpty())
        m_nMenuRequest = StartDownload(userId, cachedNumberFound, platform::WindowHandle());
    return shown;
}

void CUserPictureAgent::EndMenuPicture(QMenu* menu) {
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_menu && m_menu == menu)
        EndMenuBinding();
}

void CUserPictureAgent::EndMenuBinding() {
    const int request = m_nMenuRequest;
    m_requests.remove_if([request](CWebDownload* download) {
        if (download->GetId() != request)
            return false;
        download->RequestStop();
        return true;
    });
    m_menu = nullptr;
    m_nMenuRequest = 0;
    m_menuPicture.Clear();
}

QMenu* CUserPictureAgent::BoundMenu() {
    std::lock_guard<std::mutex> locker(m_lock);
    return m_menu;
}

_tagUserPictureInfo CUserPictureAgent::MenuPicture() {
    std::lock_guard<std::mutex> locker(m_lock);
    return m_menuPicture;
}

void CUserPictureAgent::LoadNoPicture() {
    if (m_bNoPictureLoaded)
        return;
    m_noPicture.m_picture = LoadScaledBitmap(CUtil::GetModuleFolder() + QStringLiteral("Display/") +
                                             QString::fromLatin1(kNoPictureFileName));
    m_bNoPictureLoaded = !m_noPicture.m_picture.isNull();
}

void CUserPictureAgent::GetPictureSize(MenuMeasureItemRecord& record) {
    record.itemWidth = kMenuPictureWidth;
    record.itemHeight = kMenuPictureHeight;
}

void CUserPictureAgent::DrawPicture(std::uint32_t, const QRect& itemRect, QPainter& painter) {
    QImage picture;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        picture = m_menuPicture.m_picture;
        if (picture.isNull() && m_bNoPictureLoaded)
            picture = m_noPicture.m_picture;
    }
    if (!picture.isNull()) {
        DrawPictureBitmap(picture, itemRect, painter);
        return;
    }
    painter.save();
    painter.setPen(SkinColorToQColor(menuSysColor(MenuSysColor::MenuText)));
    painter.drawText(itemRect, Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromUtf8(kNoPictureText));
    painter.restore();
}

void CUserPictureAgent::DrawCaption(std::uint32_t itemState, const QRect& itemRect,
                                    QPainter& painter) {
    QString caption;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        caption = m_menuPicture.m_strCaption;
    }
    DrawPictureCaption(u' ' + caption, itemState, itemRect, painter);
}

void CUserPictureAgent::DrawPictureBitmap(const QImage& picture, const QRect& itemRect,
                                          QPainter& painter) {
    const QSize size = ScaledPictureSize(picture.size());
    const QRect box(itemRect.left() + (itemRect.width() - size.width()) / 2,
                    itemRect.top() + (itemRect.height() - size.height()) / 2, size.width(),
                    size.height());
    painter.save();
    painter.drawImage(box, picture);
    // A sunken edge: dark along the top and left, light along the bottom
    // and right.
    const QColor shadow = SkinColorToQColor(menuSysColor(MenuSysColor::ButtonShadow));
    const QColor light = SkinColorToQColor(menuSysColor(MenuSysColor::ButtonLight));
    painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), shadow);
    painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), shadow);
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), light);
    painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), light);
    painter.restore();
}

QSize CUserPictureAgent::ScaledPictureSize(QSize size) {
    int width = size.width();
    int height = size.height();
    if (width > kMaxPictureWidth) {
        height = reduced(height, width, kMaxPictureWidth);
        width = kMaxPictureWidth;
    }
    if (height > kMaxPictureHeight) {
        width = reduced(width, height, kMaxPictureHeight);
        height = kMaxPictureHeight;
    }
    return {width, height};
}

QImage CUserPictureAgent::LoadScaledBitmap(const QString& path) {
    QImage picture;
    if (path.isEmpty() || !picture.load(path))
        return {};
    const QSize size = ScaledPictureSize(picture.size());
    if (size.isEmpty())
        return {};
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void CUserPictureAgent::OnMenuDownloadComplete(const QString& localPath, const QString& userId) {
    QMenu* menu = nullptr;
    std::uint64_t binding = 0;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (!m_menu || m_menuPicture.m_strUserId != userId)
            return;
        menu = m_menu;
        binding = m_nMenuBinding;
    }
    const QImage picture = LoadScaledBitmap(localPath);
    if (picture.isNull())
        return;
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_menu != menu || m_nMenuBinding != binding)
        return;
    m_menuPicture.m_picture = picture;
    // The bound menu is alive while it is bound (its owner ends the binding
    // before the menu goes), and the lock keeps it bound during this call;
    // the repaint itself runs on the menu's thread, and not at all once the
    // menu is gone.
    QMetaObject::invokeMethod(
        menu, [menu] { menu->update(); }, Qt::QueuedConnection);
}

void CUserPictureAgent::OnDownloadComplete(bool success, const QString& localPath,
                                           const QString& userId, platform::WindowHandle window) {
    if (!success || localPath.isEmpty())
        return;
    if (window.isNull()) {
        OnMenuDownloadComplete(localPath, userId);
        return;
    }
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
    static PictureCacheIndex index;
    const QString folder = CWebDownload::PictureCacheFolder();
    const QStringList candidates = index.NamesOf(folder, fileKeyOf(userId));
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
