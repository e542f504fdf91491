#include "client/contacts/CUserInfoDlg.h"

#include <pugixml.hpp>

#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "client/popups/CUserPictureAgent.h"
#include "core/CDBEmulator.h"
#include "core/CUtil.h"
#include "core/ClientSettings.h"
#include "core/ClientUtility.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/SkinErrorBox.h"
#include "skin/SkinPropertyWalk.h"

namespace {

constexpr const char* kReadFailedText = "스킨 파일을 읽을 수 없습니다(분석 오류[CUserInfoDlg]).";
constexpr int kButtonCommand = 1;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList detailParts(const QString& text) {
    QStringList parts(8);
    SplitUserDetail(text, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6],
                    parts[7]);
    return parts;
}

// A static shows the line breaks of its text.
void showStaticText(CSkinStatic& label, const QString& text) {
    label.setTextFormat(Qt::PlainText);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    label.setText(shown);
}

qint32 valueAttribute(const pugi::xml_node& property, const char* attribute = "value") {
    return SkinPropertyWalk::ToLong(property.attribute(attribute).value());
}

}  // namespace

CUserInfoDlg::CUserInfoDlg(const QString& userId, QWidget* parent)
    : CUserInfoDlg(userId, parent, CUserPictureAgent::Instance()) {}

CUserInfoDlg::CUserInfoDlg(const QString& userId, QWidget* parent, CUserPictureAgent& pictureAgent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_strUserId(userId),
      m_pictureAgent(pictureAgent) {
    m_adapter = std::make_unique<platform::WindowAdapter>(static_cast<QWidget&>(*this), *this,
                                                          QStringLiteral("CUserInfoDlg"));
}

CUserInfoDlg::~CUserInfoDlg() {
    CancelPictureRequest();
    m_adapter.reset();
}

void CUserInfoDlg::done(int result) {
    CancelPictureRequest();
    QDialog::done(result);
}

void CUserInfoDlg::CancelPictureRequest() {
    // The request ends with the dialog: no picture is fetched for it after.
    if (m_nPictureRequest > 0)
        m_pictureAgent.CancelRequest(m_nPictureRequest);
    m_nPictureRequest = 0;
}

int CUserInfoDlg::DoModal() {
    return exec();
}

platform::WindowHandle CUserInfoDlg::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

std::intptr_t CUserInfoDlg::handleMessage(std::uint32_t message, std::uintptr_t,
                                          std::intptr_t lParam) {
    if (message == UM_USER_PICTURE_ARRIVED) {
        const auto* arrived = reinterpret_cast<const _tagUserPictureArrived*>(lParam);
        OnUserPictureArrived(arrived ? arrived->m_strPath : QString());
    }
    return 0;
}

void CUserInfoDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    OnInitDialog();
}

bool CUserInfoDlg::OnInitDialog() {
    if (!SkinDialogAtFirstShow(*this, [this](QString& errorText) {
            return InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr,
                                  false);
        }))
        return false;
    QString cachedPath;
    m_pictureAgent.RequestPicture(cachedPath, handle(), m_strUserId, m_nPictureRequest);
    if (!cachedPath.isEmpty())
        LoadUserPicture(cachedPath);
    return true;
}

bool CUserInfoDlg::InitializeSkin(const QString& skinName, QString& errorText,
                                  const CSkinManager* manager, bool skipLayout) {
    m_bSkinReady = false;
    CSkinManager ownManager;
    if (!manager) {
        if (!ownManager.Open(skinName, QString::fromLatin1(kSkinFileName), errorText))
            return false;
        manager = &ownManager;
    }
    if (!ReadSkinDialogInfo(manager->GetDocument(), skinName, errorText))
        return false;
    const auto control = [&](CSkinControlBase& item, const char* name, int id) {
        return item.SetSkin(*manager, QString::fromLatin1(name), 0, id, this, this, errorText);
    };
    const auto object = [&](CSkinObjectBase& item, const char* name) {
        return item.SetSkin(*manager, QString::fromLatin1(name), errorText);
    };
    if (!control(m_okButton, "uid_btn_ok", kButtonCommand) ||
        !control(m_closeButton, "uid_btn_app_close", kButtonCommand) ||
        !control(m_titleText, "uid_static_user_info1", 0) ||
        !control(m_detailText, "uid_static_user_info2", 0) ||
        !object(m_backgroundPicture, "uid_po_background") ||
        !object(m_bottomPicture, "uid_po_bottom"))
        return false;
    connect(&m_okButton, &QAbstractButton::clicked, this, &QDialog::accept, Qt::UniqueConnection);
    connect(&m_closeButton, &QAbstractButton::clicked, this, &QDialog::accept,
            Qt::UniqueConnection);
    WatchPresses(*this);
    if (!skipLayout) {
        m_bSkinReady = true;
        ArrangeControls();
        if (!m_bControlsInitialized) {
            m_bControlsInitialized = true;
            InitializeControls();
        }
    }
    return true;
}

bool CUserInfoDlg::ReadSkinDialogInfo(SkinDocumentPtr document, const QString& skinName,
                                      QString& errorText) {
    errorText = Utf8(kReadFailedText);
    if (!document)
        return false;
    const pugi::xml_node view = document->select_node("//view[@name='user_info_dlg']").node();
    if (!view)
        return false;
    QSize size;
    QString placeholderFile;
    for (pugi::xml_node child = view.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::string_view(child.name()) != "property")
            continue;
        const std::string_view name = child.attribute("name").value();
        if (ReadSkinDialogShapeProperty(child, "uid_", size, m_dragStrip, m_region))
            continue;
        if (name == "picture_area") {
            const int left = valueAttribute(child, "left");
            const int top = valueAttribute(child, "top");
            m_pictureArea = QRect(left, top, valueAttribute(child, "right") - left,
                                  valueAttribute(child, "bottom") - top);
        } else if (name == "no_picture_file")
            placeholderFile = QString::fromUtf8(child.attribute("value").value());
    }
    if (!placeholderFile.isEmpty()) {
        const QString folder =
            CUtil::GetModuleFolder() + QStringLiteral("Skins/") + skinName + u'/';
        if (m_placeholder.LoadFromFile(folder + placeholderFile))
            m_strPlaceholderFile = placeholderFile;
    }
    errorText.clear();
    resize(size.width(), size.height());
    return true;
}

void CUserInfoDlg::ArrangeControls() {
    if (!m_bSkinReady)
        return;
    const SkinRect client{0, 0, width(), height()};
    m_okButton.OnParentResize(this, client);
    m_closeButton.OnParentResize(this, client);
    m_titleText.OnParentResize(this, client);
    m_detailText.OnParentResize(this, client);
}

void CUserInfoDlg::InitializeControls() {
    ArrangeControls();
    CDBEmulator& directory = CDBEmulator::Instance();
    const QStringList userParts = detailParts(directory.GetUserName(m_strUserId));
    m_strTitle = userInfoTitle(userParts[0]);
    showStaticText(m_titleText, m_strTitle);
    const QString layout = directory.GetConfigurationInfo(QStringLiteral("USER_INFO_INDEX"));
    const QString layoutInUse =
        directory.GetConfigurationInfo(QStringLiteral("USER_INFO_INDEX_USE"));
    const QString departmentText = directory.GetUserName(directory.GetParentId(m_strUserId));
    QStringList departmentParts;
    if (layoutInUse == QLatin1String("Y") && !layout.isEmpty()) {
        departmentParts = detailParts(departmentText);
    } else {
        departmentParts = QStringList(4);
        GetUserDetailParts(departmentText, departmentParts[0], departmentParts[1],
                           departmentParts[2], departmentParts[3]);
    }
    m_strDetail = userInfoDetailText(layout, layoutInUse, m_strUserId, userParts, departmentParts);
    // A static's text starts at its top and wraps at its width.
    m_detailText.setAlignment((m_detailText.alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    m_detailText.setWordWrap(true);
    showStaticText(m_detailText, m_strDetail);
    ApplyRegion();
}

void CUserInfoDlg::ApplyRegion() {
    setMask(userInfoRegionShape(m_region, size()));
    update();
}

void CUserInfoDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void CUserInfoDlg::WatchPresses(QWidget& widget) {
    widget.installEventFilter(this);
    for (QWidget* child : widget.findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CUserInfoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // A press a child leaves goes on to its parents: one press, one look.
        const bool seen = press->timestamp() == m_lastPressTimestamp &&
                          press->globalPosition() == m_lastPressPosition;
        m_lastPressTimestamp = press->timestamp();
        m_lastPressPosition = press->globalPosition();
        if (press->button() == Qt::LeftButton && !seen) {
            const QPoint client = mapFromGlobal(press->globalPosition().toPoint());
            if (isInUserInfoDragStrip(m_dragStrip, client, width())) {
                if (QWindow* window = windowHandle())
                    window->startSystemMove();
                ++m_nDragsStarted;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CUserInfoDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SkinRect client{0, 0, width(), height()};
    m_backgroundPicture.Draw(painter, client);
    m_bottomPicture.Draw(painter, client);
    if (m_strPicturePath.isEmpty() || m_picture.isNull()) {
        if (m_placeholderSize.isEmpty())
            m_placeholderSize = m_placeholder.GetSizeInPixels(*this);
        m_drawnPictureRect = FitRectKeepAspect(m_placeholderSize, m_pictureArea, kFitAlignRightTop);
        m_placeholder.Draw(painter, m_drawnPictureRect.x(), m_drawnPictureRect.y(),
                           m_drawnPictureRect.width(), m_drawnPictureRect.height());
    } else {
        if (m_pictureSize.isEmpty())
            m_pictureSize = m_picture.size();
        m_drawnPictureRect = FitRectKeepAspect(m_pictureSize, m_pictureArea, kFitAlignRightTop);
        painter.drawImage(m_drawnPictureRect, m_picture);
    }
    // Edges as the picture's: right and bottom lie just outside the rectangle.
    const int left = m_drawnPictureRect.left();
    const int top = m_drawnPictureRect.top();
    const int right = left + m_drawnPictureRect.width();
    const int bottom = top + m_drawnPictureRect.height();
    painter.setPen(QPen(QColor::fromRgb(kPictureFrameColor), 1));
    painter.setBrush(Qt::NoBrush);
    const QPoint frame[] = {{left - 3, top - 3},
                            {right + 2, top - 3},
                            {right + 2, bottom + 2},
                            {left - 3, bottom + 2},
                            {left - 3, top - 3}};
    painter.drawPolyline(frame, 5);
}

void CUserInfoDlg::LoadUserPicture(const QString& path) {
    QImage picture;
    if (path.isEmpty() || !picture.load(path))
        return;
    m_picture = picture;
    m_strPicturePath = path;
    m_pictureSize = QSize();
}

void CUserInfoDlg::OnUserPictureArrived(const QString& path) {
    m_picture = QImage();
    m_strPicturePath.clear();
    m_pictureSize = QSize();
    LoadUserPicture(path);
    update();
}
