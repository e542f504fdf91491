#include "client/popups/CAboutDialog.h"

#include <string_view>

#include <pugixml.hpp>

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "core/ClientSettings.h"
#include "skin/SkinErrorBox.h"

#ifndef TESSALY_VERSION
#error "the build gives TESSALY_VERSION"
#endif
#ifndef TESSALY_BUILD_DATE
#error "the build gives TESSALY_BUILD_DATE"
#endif

namespace {

constexpr const char* kReadFailedText = "스킨 파일을 읽을 수 없습니다(분석 오류[CAboutDialog]).";
constexpr const char* kViewPath = "//view[@name='about_dlg']";
constexpr int kButtonCommand = 1;

constexpr const char* kBannerText = "Tessaly 메신저  버전 %1";
constexpr const char* kBuildDateText = "UPDATE : %1년 %2월 %3일";
constexpr const char* kCopyrightText = "Copyright (C) 2026 Tessaly. All rights reserved.";
constexpr const char* kWarningText =
    "경고: 이 프로그램은 저작권법과 국제 조약의 보호를 받습니다. 이 프로그램의 전부 또는 "
    "일부를 허가 없이 복제하거나 배포하면 민사상 손해 배상과 형사 처벌을 받을 수 있습니다.";

}  // namespace

QString AboutBuildDateText(const QString& buildDate) {
    return QString::fromUtf8(kBuildDateText)
        .arg(buildDate.left(4), buildDate.mid(5, 2), buildDate.right(2));
}

CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {}

int CAboutDialog::DoModal() {
    return exec();
}

QString CAboutDialog::BuildVersion() {
    return QStringLiteral(TESSALY_VERSION);
}

QString CAboutDialog::BuildDate() {
    return QStringLiteral(TESSALY_BUILD_DATE);
}

void CAboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_bOpened)
        return;
    m_bOpened = true;
    OnInitDialog();
}

bool CAboutDialog::OnInitDialog() {
    return SkinDialogAtFirstShow(*this, [this](QString& errorText) {
        return InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr, false);
    });
}

bool CAboutDialog::InitializeSkin(const QString& skinName, QString& errorText,
                                  const CSkinManager* manager, bool skipLayout) {
    m_bSkinApplied = false;
    CSkinManager ownManager;
    if (!manager) {
        if (!ownManager.Open(skinName, QString::fromLatin1(kSkinFileName), errorText))
            return false;
        manager = &ownManager;
    }
    if (!ReadSkinDialogInfo(manager->GetDocument(), errorText))
        return false;
    if (!SetSkinElements(*manager, errorText))
        return false;
    connect(&m_okButton, &QAbstractButton::clicked, this, &QDialog::accept, Qt::UniqueConnection);
    connect(&m_closeButton, &QAbstractButton::clicked, this, &QDialog::accept,
            Qt::UniqueConnection);
    if (!skipLayout) {
        m_bSkinApplied = true;
        AdjustSkinControls();
        if (!m_bContentsInitialised) {
            m_bContentsInitialised = true;
            InitDialogContents();
        }
    }
    return true;
}

bool CAboutDialog::SetSkinElements(const CSkinManager& manager, QString& errorText) {
    const auto control = [&](CSkinControlBase& item, const char* name, int id) {
        return item.SetSkin(manager, QString::fromLatin1(name), 0, id, this, this, errorText);
    };
    const auto object = [&](CSkinObjectBase& item, const char* name) {
        return item.SetSkin(manager, QString::fromLatin1(name), errorText);
    };
    return control(m_okButton, "ad_btn_ok", kButtonCommand) &&
           control(m_closeButton, "ad_btn_app_close", kButtonCommand) &&
           control(m_bannerText, "ad_static_text3", 0) &&
           control(m_buildDateText, "ad_static_text4", 0) &&
           control(m_copyrightText, "ad_static_text5", 0) &&
           control(m_warningText, "ad_static_text6", 0) && object(m_topLeft, "ad_po_top_left") &&
           object(m_topRight, "ad_po_top_right") && object(m_topMiddle, "ad_po_top_middle") &&
           object(m_middleLeft, "ad_po_middle_left") &&
           object(m_middleRight, "ad_po_middle_right") &&
           object(m_bottomLeft, "ad_po_bottom_left") &&
           object(m_bottomRight, "ad_po_bottom_right") &&
           object(m_bottomMiddle, "ad_po_bottom_middle") &&
           object(m_background, "ad_po_background") && object(m_topLogo, "ad_po_top_logo");
}

bool CAboutDialog::ReadSkinDialogInfo(SkinDocumentPtr document, QString& errorText) {
    errorText = QString::fromUtf8(kReadFailedText);
    if (!document)
        return false;
    const pugi::xml_node view = document->select_node(kViewPath).node();
    if (!view)
        return false;
    QSize size(0, 0);
    for (pugi::xml_node child = view.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::string_view(child.name()) != "property")
            continue;
        ReadSkinDialogShapeProperty(child, "ad_", size, m_dragBand, m_region);
    }
    errorText.clear();
    resize(size);
    return true;
}

void CAboutDialog::InitDialogContents() {
    AdjustSkinControls();
    m_bannerText.setText(QString::fromUtf8(kBannerText).arg(BuildVersion()));
    m_buildDateText.setText(AboutBuildDateText(BuildDate()));
    m_copyrightText.setText(QString::fromUtf8(kCopyrightText));
    // The warning is a paragraph: it wraps at the static's width from its top.
    m_warningText.setAlignment((m_warningText.alignment() & Qt::AlignHorizontal_Mask) |
                               Qt::AlignTop);
    m_warningText.setWordWrap(true);
    m_warningText.setText(QString::fromUtf8(kWarningText));
    ApplyRegion();
}

void CAboutDialog::ApplyRegion() {
    setMask(SkinDialogRegionShape(m_region, size()));
    update();
}

void CAboutDialog::AdjustSkinControls() {
    if (!m_bSkinApplied)
        return;
    const SkinRect client{0, 0, width(), height()};
    m_okButton.OnParentResize(this, client);
    m_closeButton.OnParentResize(this, client);
    m_bannerText.OnParentResize(this, client);
    m_buildDateText.OnParentResize(this, client);
    m_copyrightText.OnParentResize(this, client);
    m_warningText.OnParentResize(this, client);
}

void CAboutDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    AdjustSkinControls();
}

void CAboutDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SkinRect client{0, 0, width(), height()};
    for (CSkinPictureObj* picture :
         {&m_topLeft, &m_topMiddle, &m_topRight, &m_middleLeft, &m_middleRight, &m_bottomLeft,
          &m_bottomMiddle, &m_bottomRight, &m_background, &m_topLogo})
        picture->Draw(painter, client);
}

void CAboutDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint client = mapFromGlobal(event->globalPosition().toPoint());
        if (IsInSkinDragBand(m_dragBand, client, width())) {
            if (QWindow* window = windowHandle())
                window->startSystemMove();
            ++m_nDragsStarted;
        }
    }
    QDialog::mousePressEvent(event);
}
