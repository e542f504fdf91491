#include "client/popups/CConfiguretionDlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "client/popups/CConfigurationDefaultPage.h"
#include "client/popups/CConfigurationMessagePage.h"
#include "client/popups/CConfigurationNotifyAndSoundPage.h"
#include "client/popups/CConfigurationPrivatePage.h"
#include "client/popups/COptionPageItemListCtrl.h"
#include "controls/CGradientStatic.h"
#include "controls/DialogUnits.h"
#include "platform/FontFaces.h"

namespace {

struct PageRow {
    const char* title;
    int templateId;
};

constexpr std::array<PageRow, CConfiguretionDlg::kPageCount> kPageRows = {{
    {"기본", CConfiguretionDlg::kGeneralPage},
    {"개인", CConfiguretionDlg::kPersonalPage},
    {"메시지", CConfiguretionDlg::kMessagePage},
    {"알림/소리", CConfiguretionDlg::kNotifyAndSoundPage},
}};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QPushButton* MakeButton(QWidget& parent, const char* text, int id, const QRect& place) {
    auto* button = new QPushButton(Utf8(text), &parent);
    button->setObjectName(QString::number(id));
    button->setGeometry(place);
    return button;
}

}  // namespace

CConfigurationPageBase* CConfiguretionDlg::MakeBuiltInPage(int templateId, QWidget* parent) {
    switch (templateId) {
        case kGeneralPage:
            return new CConfigurationDefaultPage(parent);
        case kPersonalPage:
            return new CConfigurationPrivatePage(parent);
        case kMessagePage:
            return new CConfigurationMessagePage(parent);
        case kNotifyAndSoundPage:
            return new CConfigurationNotifyAndSoundPage(parent);
        default:
            return nullptr;
    }
}

CConfiguretionDlg::CConfiguretionDlg(int firstPage, QWidget* parent)
    : CConfiguretionDlg(firstPage, &CConfiguretionDlg::MakeBuiltInPage, parent) {}

CConfiguretionDlg::CConfiguretionDlg(int firstPage, const PageMaker& makePage, QWidget* parent)
    : QDialog(parent) {
    BuildControls();
    OnInitDialog(firstPage, makePage);
}

void CConfiguretionDlg::BuildControls() {
    setWindowTitle(Utf8("환경 설정"));
    const DialogUnits units = DialogUnits::SetDialogFont(*this, Utf8("돋움"));
    setFixedSize(units.rect(0, 0, 321, 322).size());

    m_pageList = new COptionPageItemListCtrl(this);
    m_pageList->setObjectName(QString::number(kIdPageList));
    m_pageList->setGeometry(units.rect(7, 7, 56, 281));
    m_titleStrip = new CGradientStatic(this);
    m_titleStrip->setObjectName(QString::number(kIdTitleStrip));
    m_titleStrip->setGeometry(units.rect(67, 7, 246, 13));
    // Only marks where the pages go; never shown.
    m_pageArea = new QWidget(this);
    m_pageArea->setGeometry(units.rect(68, 24, 246, 264));
    m_pageArea->hide();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(units.rect(7, 294, 307, 1));
    m_okButton = MakeButton(*this, "확인(&O)", kIdOk, units.rect(160, 300, 50, 15));
    m_okButton->setDefault(true);
    m_applyButton = MakeButton(*this, "적용(&A)", kIdApply, units.rect(212, 300, 50, 15));
    m_cancelButton = MakeButton(*this, "취소(&C)", kIdCancel, units.rect(264, 300, 50, 15));
    connect(m_okButton, &QPushButton::clicked, this, &CConfiguretionDlg::accept);
    connect(m_applyButton, &QPushButton::clicked, this, &CConfiguretionDlg::Apply);
    connect(m_cancelButton, &QPushButton::clicked, this, &CConfiguretionDlg::reject);
}

void CConfiguretionDlg::OnInitDialog(int firstPage, const PageMaker& makePage) {
    for (const PageRow& row : kPageRows)
        m_pageList->addItem(Utf8(row.title));
    CreatePages(makePage);
    SetUpTitleStrip();
    connect(m_pageList, &QListWidget::itemSelectionChanged, this,
            &CConfiguretionDlg::OnPageListItemChanged);
    const int first = FirstRow(firstPage);
    if (first >= 0) {
        m_pageList->setCurrentRow(first);
        m_pageList->setFocus();
        m_titleStrip->SetWindowText(m_pageList->item(first)->text());
    }
    m_applyButton->setEnabled(false);
    CentreOnPrimaryScreen();
}

void CConfiguretionDlg::CreatePages(const PageMaker& makePage) {
    for (int row = 0; row < kPageCount; ++row) {
        QListWidgetItem* item = m_pageList->item(row);
        CConfigurationPageBase* page = makePage(kPageRows[row].templateId, this);
        m_pages[row] = page;
        if (!page) {
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            continue;
        }
        page->SetPageTitle(item->text());
        page->hide();
        page->setGeometry(m_pageArea->geometry());
        page->SetModifiedHandler([this] { OnPageModified(); });
        page->OnInitialUpdate();
    }
}

void CConfiguretionDlg::SetUpTitleStrip() {
    m_titleFont.setFamilies(platform::withKoreanFallbacks(Utf8("돋움체")));
    m_titleFont.setPixelSize(14);
    m_titleFont.setWeight(QFont::Black);
    m_titleFont.setStyleStrategy(QFont::PreferAntialias);
    m_titleStrip->m_clrStart = SkinRgb(255, 255, 255);
    m_titleStrip->m_clrEnd = SkinRgb(182, 215, 254);
    m_titleStrip->m_clrText = SkinRgb(88, 128, 188);
    m_titleStrip->m_iAlign = CGradientStatic::kAlignLeft;
    m_titleStrip->SetBorder(true, SkinRgb(148, 146, 159));
    m_titleStrip->setFont(m_titleFont);
}

int CConfiguretionDlg::FirstRow(int firstPage) const {
    int wanted = 0;
    for (int row = 1; row < kPageCount; ++row)
        if (kPageRows[row].templateId == firstPage)
            wanted = row;
    if (m_pages[wanted])
        return wanted;
    for (int row = 0; row < kPageCount; ++row)
        if (m_pages[row])
            return row;
    return -1;
}

// Only a selected row changes the page; a click on the list's empty part
// clears the selection and leaves the page showing.
void CConfiguretionDlg::OnPageListItemChanged() {
    const QList<QListWidgetItem*> selected = m_pageList->selectedItems();
    if (selected.isEmpty())
        return;
    const QString title = selected.first()->text();
    m_titleStrip->SetWindowText(title);
    m_titleStrip->repaint();
    for (CConfigurationPageBase* page : m_pages)
        if (page)
            page->setVisible(page->GetPageTitle() == title);
}

CConfigurationPageBase* CConfiguretionDlg::GetVisiblePage() const {
    for (CConfigurationPageBase* page : m_pages)
        if (page && page->isVisibleTo(this))
            return page;
    return nullptr;
}

void CConfiguretionDlg::OnPageModified() {
    bool modified = false;
    for (CConfigurationPageBase* page : m_pages) {
        if (page && page->IsModified()) {
            modified = true;
            break;
        }
    }
    m_applyButton->setEnabled(modified);
}

bool CConfiguretionDlg::Apply() {
    SetButtonsEnabled(false);
    bool allSaved = true;
    for (CConfigurationPageBase* page : m_pages) {
        if (page && !page->Save()) {
            allSaved = false;
            break;
        }
    }
    SetButtonsEnabled(true);
    if (allSaved)
        m_applyButton->setEnabled(false);
    return allSaved;
}

void CConfiguretionDlg::SetButtonsEnabled(bool enabled) {
    m_okButton->setEnabled(enabled);
    m_cancelButton->setEnabled(enabled);
    m_applyButton->setEnabled(enabled);
    setEnabled(enabled);
}

void CConfiguretionDlg::accept() {
    if (Apply())
        QDialog::accept();
}

void CConfiguretionDlg::CentreOnPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize area = screen->geometry().size();
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
}
