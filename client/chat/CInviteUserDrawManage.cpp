#include "client/chat/CInviteUserDrawManage.h"

#include <algorithm>
#include <cstdlib>

#include <QFont>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "client/chat/CImageBrowseFrame.h"
#include "client/chat/CUserPictureDrawObject.h"
#include "client/chat/CVideoDisplayWnd.h"
#include "core/CMyInfo_.h"
#include "core/CPictureObj.h"
#include "platform/Folders.h"
#include "skin/SkinColor.h"
#include "skin/SkinLogFont.h"
#include "skin/SkinXPath.h"

namespace {

// Where one participant's item lies, before the scroll offset.
struct ItemGeometry {
    CUserPictureDrawObject* user = nullptr;
    QRect frame;
    QRect pictureBox;
    QRect text;
    QRect item;
};

template <typename Value>
bool readProperty(const SkinDocumentPtr& document, const char* name, Value& value) {
    return CSkinManager::GetSinglePropertyValue(
        document, SkinXPath::Property(QString::fromLatin1(name)), value);
}

// A rectangle given by its edges, the right and bottom ones outside it.
QRect fromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace

struct CInviteUserDrawManage::Impl {
    mutable std::mutex lock;

    QPointer<QWidget> ownerView;
    platform::WindowHandle ownerWindow;
    bool ownerSet = false;
    std::vector<QImage> imageList;
    bool hasImageList = false;
    std::map<QString, std::unique_ptr<CUserPictureDrawObject>> users;
    QString ownUserId;

    Layout small;
    Layout large;
    CPictureObj smallFrame;
    CPictureObj largeFrame;
    QColor textColor;
    QColor wrapperColor;
    QFont font;
    bool hasFont = false;
    std::shared_ptr<CPictureObj> noPicture = std::make_shared<CPictureObj>();
    QSize noPictureSize;
    std::shared_ptr<CPictureObj> noCamera = std::make_shared<CPictureObj>();
    QSize noCameraSize;

    bool videoMode = false;
    QPointer<CVideoDisplayWnd> peerVideo;
    QPointer<CVideoDisplayWnd> ownVideo;

    int offset = 0;
    int dragStartOffset = 0;
    int minimumOffset = 0;

    PictureViewerOpener viewerOpener;

    // Called under the lock.
    std::vector<CUserPictureDrawObject*> Ordered() const {
        std::vector<CUserPictureDrawObject*> order;
        order.reserve(users.size());
        CUserPictureDrawObject* own = nullptr;
        const QString ownId = OwnUserId();
        for (const auto& [id, user] : users) {
            if (id == ownId)
                own = user.get();
            else
                order.push_back(user.get());
        }
        if (own)
            order.push_back(own);
        return order;
    }

    std::vector<ItemGeometry> LayOut(const QRect& area, const Layout& layout) const {
        std::vector<ItemGeometry> items;
        const int x = area.left() + layout.originOffset.x();
        int y = area.top() + layout.originOffset.y();
        for (CUserPictureDrawObject* user : Ordered()) {
            ItemGeometry item;
            item.user = user;
            item.frame = QRect(QPoint(x, y), layout.frameSize);
            item.pictureBox =
                fromEdges(x + layout.pictureInsetLt.x(), y + layout.pictureInsetLt.y(),
                          x + layout.frameSize.width() - layout.pictureInsetRb.x(),
                          y + layout.frameSize.height() - layout.pictureInsetRb.y());
            item.text = QRect(QPoint(x + layout.textOffset.x(), y + layout.textOffset.y()),
                              layout.textSize);
            item.item = item.frame.united(item.pictureBox).united(item.text);
            items.push_back(item);
            y += layout.gap + layout.frameSize.height();
        }
        return items;
    }

    CVideoDisplayWnd* VideoWindowFor(const CUserPictureDrawObject& user) const {
        return user.GetUserId() == OwnUserId() ? ownVideo.data() : peerVideo.data();
    }

    // A video window lies over its user's picture box as the view shows it.
    void PlaceVideoWindow(CVideoDisplayWnd* window, const QRect& pictureBox) const {
        if (!window)
            return;
        const QRect shown = pictureBox.translated(0, offset);
        if (window->geometry() != shown)
            window->setGeometry(shown);
    }

    void DestroyVideoWindows() {
        delete peerVideo.data();
        delete ownVideo.data();
    }

    QString OwnUserId() const { return ownUserId.isEmpty() ? CMyInfo_::GetUserId() : ownUserId; }

    // The offset a drag starts from is kept within the limits too, so
    // that the next drag moves from the offset shown, not from one the
    // content no longer reaches.
    void ClampOffset() {
        offset = std::clamp(offset, minimumOffset, 0);
        dragStartOffset = std::clamp(dragStartOffset, minimumOffset, 0);
    }

    void PaintItems(QPainter& painter, const std::vector<ItemGeometry>& items,
                    const CPictureObj& frame, bool twoLines) {
        for (const ItemGeometry& item : items) {
            frame.Draw(painter, item.frame.x(), item.frame.y(), item.frame.width(),
                       item.frame.height());
            item.user->DrawPicture(painter, item.pictureBox, noPicture.get(), noPictureSize);
            item.user->DrawTexts(painter, hasImageList ? &imageList : nullptr, item.text, textColor,
                                 twoLines);
            item.user->SetBounds(item.item);
            if (videoMode)
                PlaceVideoWindow(VideoWindowFor(*item.user), item.pictureBox);
        }
    }

    void PaintScrollThumb(QPainter& painter, const QRect& area, const QRect& itemsUnion,
                          int overflow) const {
        const int scrolled = 2 * std::abs(offset);
        const QRect thumb = fromEdges(itemsUnion.x() + itemsUnion.width() - 1,
                                      area.top() + scrolled + 1, area.x() + area.width() - 1,
                                      area.y() + area.height() + scrolled + overflow - 1);
        if (thumb.width() <= 0 || thumb.height() <= 0)
            return;
        painter.fillRect(thumb, wrapperColor);
        painter.setPen(wrapperColor);
        painter.drawLine(thumb.topLeft(), thumb.topRight());
        painter.drawLine(thumb.topLeft(), thumb.bottomLeft());
        painter.setPen(Qt::black);
        painter.drawLine(thumb.bottomLeft(), thumb.bottomRight());
        painter.drawLine(thumb.topRight(), thumb.bottomRight());
    }
};

CInviteUserDrawManage::CInviteUserDrawManage() : m_impl(std::make_unique<Impl>()) {}

CInviteUserDrawManage::~CInviteUserDrawManage() {
    RemoveAll();
}

bool CInviteUserDrawManage::ReadSkinInfo(SkinDocumentPtr document, const QString& skinName,
                                         QString& errorText) {
    std::lock_guard guard(m_impl->lock);
    Impl& d = *m_impl;
    errorText = QString::fromUtf8(kSkinErrorText);
    d.font = QFont();
    d.hasFont = false;
    if (!document)
        return false;

    QString noCameraFile;
    QString noPictureFile;
    QString largeFrameFile;
    QString smallFrameFile;
    SkinColorRef textColor = 0;
    SkinColorRef wrapperColor = 0;
    SkinLogFont font;
    // In the order the skin lists them; the first one missing ends the read.
    const bool complete =
        readProperty(document, "iul_no_camera_image_file", noCameraFile) &&
        readProperty(document, "iul_no_camera_image_size", d.noCameraSize) &&
        readProperty(document, "iul_no_picture_image_file", noPictureFile) &&
        readProperty(document, "iul_no_picture_image_size", d.noPictureSize) &&
        readProperty(document, "iul_user_info_text_color", textColor) &&
        readProperty(document, "iul_user_info_text_font", font) &&
        readProperty(document, "iul_small_user_picture_frame_wrapper_rect_color", wrapperColor) &&
        readProperty(document, "iul_large_frame_picture_image_file", largeFrameFile) &&
        readProperty(document, "iul_large_frame_picture_image_size", d.large.frameSize) &&
        readProperty(document, "iul_large_frame_picture_offset_lt", d.large.originOffset) &&
        readProperty(document, "iul_large_lt_offset_at_frame_picture", d.large.pictureInsetLt) &&
        readProperty(document, "iul_large_rb_offset_at_frame_picture", d.large.pictureInsetRb) &&
        readProperty(document, "iul_large_frame_picture_and_frame_picture_updown_gap",
                     d.large.gap) &&
        readProperty(document, "iul_large_user_info_text_offset_lt", d.large.textOffset) &&
        readProperty(document, "iul_large_user_info_text_offset_size", d.large.textSize) &&
        readProperty(document, "iul_small_frame_picture_image_file", smallFrameFile) &&
        readProperty(document, "iul_small_frame_picture_image_size", d.small.frameSize) &&
        readProperty(document, "iul_small_frame_picture_offset_lt", d.small.originOffset) &&
        readProperty(document, "iul_small_lt_offset_at_frame_picture", d.small.pictureInsetLt) &&
        readProperty(document, "iul_small_rb_offset_at_frame_picture", d.small.pictureInsetRb) &&
        readProperty(document, "iul_small_frame_picture_and_frame_picture_updown_gap",
                     d.small.gap) &&
        readProperty(document, "iul_small_user_info_text_offset_lt", d.small.textOffset) &&
        readProperty(document, "iul_small_user_info_text_offset_size", d.small.textSize);
    if (!complete)
        return false;
    d.textColor = SkinColorToQColor(textColor);
    d.wrapperColor = SkinColorToQColor(wrapperColor);
    if (noCameraFile.isEmpty() || noPictureFile.isEmpty() || largeFrameFile.isEmpty() ||
        smallFrameFile.isEmpty()) {
        return false;
    }
    d.font = font.ToQFont();
    d.hasFont = true;
    const QString folder = platform::Folders::programFolder() + QStringLiteral("Skins/") +
                           skinName + QStringLiteral("/");
    // A picture that does not load is simply not drawn.
    const auto path = [&folder](const QString& file) {
        return folder + platform::Folders::toNativeSeparators(file);
    };
    d.noCamera->LoadFromFile(path(noCameraFile));
    d.noPicture->LoadFromFile(path(noPictureFile));
    d.largeFrame.LoadFromFile(path(largeFrameFile));
    d.smallFrame.LoadFromFile(path(smallFrameFile));
    errorText.clear();
    return true;
}

void CInviteUserDrawManage::SetImageList(const std::vector<QImage>& images) {
    std::lock_guard guard(m_impl->lock);
    m_impl->imageList = images;
    m_impl->hasImageList = true;
}

void CInviteUserDrawManage::AddUser(QWidget* ownerView, platform::WindowHandle ownerWindow,
                                    const QString& userId, const QString& name, int imageIndex) {
    std::lock_guard guard(m_impl->lock);
    Impl& d = *m_impl;
    if (!d.ownerSet) {
        d.ownerView = ownerView;
        d.ownerWindow = ownerWindow;
        d.ownerSet = true;
    }
    if (d.users.count(userId))
        return;
    d.users.emplace(
        userId, std::make_unique<CUserPictureDrawObject>(d.ownerWindow, userId, name, imageIndex));
}

void CInviteUserDrawManage::RemoveUser(const QString& userId) {
    std::lock_guard guard(m_impl->lock);
    m_impl->users.erase(userId);
}

void CInviteUserDrawManage::RemoveAll() {
    std::lock_guard guard(m_impl->lock);
    m_impl->DestroyVideoWindows();
    m_impl->users.clear();
}

bool CInviteUserDrawManage::HasUser(const QString& userId) const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->users.count(userId) != 0;
}

void CInviteUserDrawManage::SetUserImage(const QString& userId, int imageIndex) {
    std::lock_guard guard(m_impl->lock);
    if (auto found = m_impl->users.find(userId); found != m_impl->users.end())
        found->second->SetImage(imageIndex);
}

void CInviteUserDrawManage::SetUserName(const QString& userId, const QString& name) {
    std::lock_guard guard(m_impl->lock);
    if (auto found = m_impl->users.find(userId); found != m_impl->users.end())
        found->second->SetName(name);
}

void CInviteUserDrawManage::SetUserPicture(const QString& userId, const QString& pictureFile) {
    std::lock_guard guard(m_impl->lock);
    if (auto found = m_impl->users.find(userId); found != m_impl->users.end())
        found->second->SetPicture(pictureFile);
}

void CInviteUserDrawManage::RequestUserPicture(platform::WindowHandle window,
                                               const QString& userId) {
    std::lock_guard guard(m_impl->lock);
    if (auto found = m_impl->users.find(userId); found != m_impl->users.end())
        found->second->RequestPicture(window);
}

QRect CInviteUserDrawManage::GetPictureRect(const QString& userId) const {
    std::lock_guard guard(m_impl->lock);
    auto found = m_impl->users.find(userId);
    return found == m_impl->users.end() ? QRect() : found->second->GetPictureRect();
}

QRect CInviteUserDrawManage::GetItemRect(const QString& userId) const {
    std::lock_guard guard(m_impl->lock);
    auto found = m_impl->users.find(userId);
    return found == m_impl->users.end() ? QRect() : found->second->GetBounds();
}

QString CInviteUserDrawManage::GetLabel(const QString& userId) const {
    std::lock_guard guard(m_impl->lock);
    auto found = m_impl->users.find(userId);
    return found == m_impl->users.end() ? QString() : found->second->GetPresentationText();
}

QString CInviteUserDrawManage::GetPictureFile(const QString& userId) const {
    std::lock_guard guard(m_impl->lock);
    auto found = m_impl->users.find(userId);
    return found == m_impl->users.end() ? QString() : found->second->GetPictureFile();
}

void CInviteUserDrawManage::Draw(QPainter& painter, const QRect& area) {
    std::lock_guard guard(m_impl->lock);
    Impl& d = *m_impl;
    const bool smallLayout = d.users.size() > 2;
    const Layout& layout = smallLayout ? d.small : d.large;
    const std::vector<ItemGeometry> items = d.LayOut(area, layout);
    QRect itemsUnion;
    for (const ItemGeometry& item : items)
        itemsUnion = itemsUnion.united(item.item);
    int overflow = 0;
    if (smallLayout)
        overflow = area.height() - itemsUnion.height() - 2 * layout.originOffset.y();
    // The offset stays within the content, also when the area grew or the
    // content shrank since the last drag.
    d.minimumOffset = overflow < 0 ? overflow : 0;
    d.ClampOffset();

    painter.save();
    painter.setClipRect(area);
    painter.translate(0, d.offset);
    if (d.hasFont)
        painter.setFont(d.font);
    d.PaintItems(painter, items, smallLayout ? d.smallFrame : d.largeFrame, smallLayout);
    if (smallLayout && !itemsUnion.isEmpty()) {
        painter.setPen(d.wrapperColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(itemsUnion.adjusted(0, 0, -1, -1));
        if (overflow < 0)
            d.PaintScrollThumb(painter, area, itemsUnion, overflow);
    }
    painter.restore();
}

QString CInviteUserDrawManage::GetUserAt(const QPoint& point) const {
    std::lock_guard guard(m_impl->lock);
    const QPoint drawn(point.x(), point.y() - m_impl->offset);
    for (const auto& [id, user] : m_impl->users) {
        if (user->ContainsPoint(drawn))
            return id;
    }
    return {};
}

std::optional<CInviteUserDrawManage::PictureHit> CInviteUserDrawManage::HitTestPicture(
    const QPoint& point) const {
    std::lock_guard guard(m_impl->lock);
    const QPoint drawn(point.x(), point.y() - m_impl->offset);
    for (const auto& [id, user] : m_impl->users) {
        if (!user->ContainsPoint(drawn))
            continue;
        if (!user->GetPictureRect().contains(drawn))
            return std::nullopt;
        return PictureHit{id, user->GetName(), user->GetPictureFile()};
    }
    return std::nullopt;
}

void CInviteUserDrawManage::ShowFullPicture(const QString& userId) {
    QString title;
    QString path;
    QWidget* owner = nullptr;
    PictureViewerOpener opener;
    {
        std::lock_guard guard(m_impl->lock);
        auto found = m_impl->users.find(userId);
        if (found == m_impl->users.end())
            return;
        title = QString::fromUtf8(kFullPictureTitle).arg(found->second->GetName());
        path = found->second->GetPictureFile();
        owner = m_impl->ownerView ? m_impl->ownerView->window() : nullptr;
        opener = m_impl->viewerOpener;
    }
    // Without a picture there is nothing to show at full size.
    if (path.isEmpty())
        return;
    if (opener)
        opener(title, path, owner);
    else
        CImageBrowseFrame::OpenImageBrowser(title, path, owner);
}

void CInviteUserDrawManage::SetVideoMode(bool on) {
    std::lock_guard guard(m_impl->lock);
    Impl& d = *m_impl;
    d.videoMode = on;
    d.DestroyVideoWindows();
    if (!on || !d.ownerView)
        return;
    d.peerVideo = new CVideoDisplayWnd(d.noCamera, d.noCameraSize, d.ownerView);
    d.ownVideo = new CVideoDisplayWnd(d.noCamera, d.noCameraSize, d.ownerView);
    for (const auto& [id, user] : d.users)
        d.PlaceVideoWindow(d.VideoWindowFor(*user), user->GetPictureRect());
    d.peerVideo->show();
    d.ownVideo->show();
}

bool CInviteUserDrawManage::IsVideoMode() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->videoMode;
}

void CInviteUserDrawManage::ShowVideoFrame(const QString& userId, const QByteArray& description,
                                           const std::uint8_t* bits, std::size_t length) {
    std::lock_guard guard(m_impl->lock);
    Impl& d = *m_impl;
    if (!d.videoMode)
        return;
    CVideoDisplayWnd* window = userId == d.OwnUserId() ? d.ownVideo.data() : d.peerVideo.data();
    if (window)
        window->SetFrame(description, bits, length);
}

bool CInviteUserDrawManage::CanDrag() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->minimumOffset != 0 && !m_impl->videoMode;
}

void CInviteUserDrawManage::BeginDrag() {
    std::lock_guard guard(m_impl->lock);
    m_impl->dragStartOffset = m_impl->offset;
}

void CInviteUserDrawManage::DragBy(int distance) {
    std::lock_guard guard(m_impl->lock);
    m_impl->offset = m_impl->dragStartOffset + distance;
    m_impl->ClampOffset();
}

int CInviteUserDrawManage::ScrollOffset() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->offset;
}

int CInviteUserDrawManage::MinimumOffset() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->minimumOffset;
}

void CInviteUserDrawManage::SetOwnUserId(const QString& userId) {
    std::lock_guard guard(m_impl->lock);
    m_impl->ownUserId = userId;
}

void CInviteUserDrawManage::SetPictureViewerOpener(PictureViewerOpener opener) {
    std::lock_guard guard(m_impl->lock);
    m_impl->viewerOpener = std::move(opener);
}

CVideoDisplayWnd* CInviteUserDrawManage::PeerVideoWindow() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->peerVideo.data();
}

CVideoDisplayWnd* CInviteUserDrawManage::OwnVideoWindow() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->ownVideo.data();
}

std::vector<QString> CInviteUserDrawManage::DrawingOrder() const {
    std::lock_guard guard(m_impl->lock);
    std::vector<QString> ids;
    for (CUserPictureDrawObject* user : m_impl->Ordered())
        ids.push_back(user->GetUserId());
    return ids;
}

const CInviteUserDrawManage::Layout& CInviteUserDrawManage::SmallLayout() const {
    return m_impl->small;
}

const CInviteUserDrawManage::Layout& CInviteUserDrawManage::LargeLayout() const {
    return m_impl->large;
}
