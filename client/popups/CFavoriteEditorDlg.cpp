#include "client/popups/CFavoriteEditorDlg.h"

#include <QHeaderView>
#include <QResizeEvent>

#include "client/popups/CFavoriteAddDlg.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "platform/FontFaces.h"
#include "platform/Prompt.h"
#include "skin/SkinErrorBox.h"

namespace {

constexpr int kTitleColumnWidth = 150;
constexpr int kUrlColumnWidth = 200;
constexpr int kDefaultWidth = 420;
constexpr int kDefaultHeight = 300;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

platform::PromptAnswer Ask(QWidget* owner, const QString& caption, const QString& text,
                           platform::PromptIcon icon,
                           platform::PromptButtons buttons = platform::PromptButtons::Ok) {
    platform::PromptRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.owner = owner;
    return platform::prompt().ask(request);
}

QString AppName() {
    return CQuarrowMessengerApp::Instance().GetAppName();
}

}  // namespace

CFavoriteEditorDlg::CFavoriteEditorDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Utf8("즐겨찾기 구성"));
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(Utf8("굴림")));
    font.setPointSize(9);
    setFont(font);
    resize(kDefaultWidth, kDefaultHeight);
    m_closeButton.setObjectName(QString::number(kIdClose));
    m_addButton.setObjectName(QString::number(kIdAdd));
    m_deleteButton.setObjectName(QString::number(kIdDelete));
    m_modifyButton.setObjectName(QString::number(kIdModify));
    m_list.setObjectName(QString::number(kIdList));
    ConnectButtons();
}

CFavoriteEditorDlg::~CFavoriteEditorDlg() = default;

void CFavoriteEditorDlg::ConnectButtons() {
    connect(&m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_addButton, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(&m_deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(&m_modifyButton, &QPushButton::clicked, this, [this] { OnModify(); });
}

void CFavoriteEditorDlg::setVisible(bool visible) {
    if (visible && !m_opened) {
        m_opened = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CFavoriteEditorDlg::OnInitDialog() {
    QString errorText;
    if (InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText))
        return;
    ShowSkinErrorBox(this, errorText);
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool CFavoriteEditorDlg::ReadSkinDialogInfo(SkinDocumentPtr document) {
    return document != nullptr;
}

bool CFavoriteEditorDlg::InitializeSkin(const QString& skinName, QString& errorText,
                                        const CSkinManager* manager, bool noLayout) {
    m_skinApplied = false;
    CSkinManager own;
    if (manager == nullptr) {
        if (!own.Open(skinName, QString::fromLatin1(kSkinFileName), errorText))
            return false;
        manager = &own;
    }
    ReadSkinDialogInfo(manager->GetDocument());
    struct Control {
        CSkinControlBase& control;
        const char* element;
        int id;
    };
    const Control controls[] = {{m_closeButton, "fave_btn_ok", kIdClose},
                                {m_addButton, "fave_btn_add", kIdAdd},
                                {m_deleteButton, "fave_btn_delete", kIdDelete},
                                {m_modifyButton, "fave_btn_modify", kIdModify},
                                {m_list, "fave_custom_list", kIdList}};
    for (const Control& control : controls) {
        if (!control.control.SetSkin(*manager, QString::fromLatin1(control.element), 0, control.id,
                                     this, this, errorText))
            return false;
    }
    if (!noLayout) {
        m_skinApplied = true;
        AdjustSkinControls();
        if (!m_contentsInitialised) {
            m_contentsInitialised = true;
            InitDialogContents();
        }
    }
    return true;
}

void CFavoriteEditorDlg::AdjustSkinControls() {
    if (!m_skinApplied)
        return;
    const SkinRect area{0, 0, width(), height()};
    for (CSkinControlBase* control : std::initializer_list<CSkinControlBase*>{
             &m_closeButton, &m_addButton, &m_deleteButton, &m_modifyButton, &m_list})
        control->OnParentResize(this, area);
}

void CFavoriteEditorDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    AdjustSkinControls();
}

void CFavoriteEditorDlg::InitDialogContents() {
    m_list.setRootIsDecorated(false);
    m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list.setColumnCount(2);
    m_list.setHeaderLabels({Utf8("즐겨찾기 제목"), Utf8("즐겨찾기 주소")});
    m_list.header()->setDefaultAlignment(Qt::AlignLeft);
    m_list.header()->setStretchLastSection(false);
    m_list.setColumnWidth(0, kTitleColumnWidth);
    m_list.setColumnWidth(1, kUrlColumnWidth);
    m_closeButton.setText(Utf8("닫기"));
    m_addButton.setText(Utf8("즐겨찾기 추가"));
    m_deleteButton.setText(Utf8("즐겨찾기 삭제"));
    m_modifyButton.setText(Utf8("즐겨찾기 수정"));
    FillList();
}

void CFavoriteEditorDlg::FillList() {
    m_list.clear();
    QList<_tagFavoriteItem> items;
    m_agent.GetItems(items);
    for (const _tagFavoriteItem& item : items)
        m_list.addTopLevelItem(new QTreeWidgetItem({item.m_strTitle, item.m_strUrl}));
}

QTreeWidgetItem* CFavoriteEditorDlg::FirstSelectedRow() const {
    for (int row = 0; row < m_list.topLevelItemCount(); ++row) {
        if (m_list.topLevelItem(row)->isSelected())
            return m_list.topLevelItem(row);
    }
    return nullptr;
}

void CFavoriteEditorDlg::OnAdd() {
    CFavoriteAddDlg entry(this);
    entry.SetAddMode();
    entry.SetFavoriteAgent(&m_agent);
    if (entry.exec() != QDialog::Accepted)
        return;
    m_agent.Add(entry.GetTitle(), entry.GetUrl());
    m_agent.Save();
    m_list.addTopLevelItem(new QTreeWidgetItem({entry.GetTitle(), entry.GetUrl()}));
    Ask(this, AppName(), Utf8("즐겨찾기가 추가되었습니다."), platform::PromptIcon::Information);
}

void CFavoriteEditorDlg::OnDelete() {
    QTreeWidgetItem* row = FirstSelectedRow();
    if (!row) {
        Ask(this, AppName(), Utf8("삭제하려는 즐겨찾기 항목을 선택하여 주세요."),
            platform::PromptIcon::Warning);
        return;
    }
    if (Ask(this, AppName(), Utf8("선택된 즐겨찾기를 삭제하시겠습니까?"),
            platform::PromptIcon::Question,
            platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes)
        return;
    m_agent.Remove(row->text(0));
    m_agent.Save();
    delete row;
}

void CFavoriteEditorDlg::OnModify() {
    QTreeWidgetItem* row = FirstSelectedRow();
    if (!row) {
        Ask(this, AppName(), Utf8("수정하려는 즐겨찾기 항목을 선택하여 주세요."),
            platform::PromptIcon::Warning);
        return;
    }
    const _tagFavoriteItem oldItem{row->text(0), row->text(1)};
    CFavoriteAddDlg entry(this);
    entry.SetModifyMode(oldItem);
    entry.SetFavoriteAgent(&m_agent);
    if (entry.exec() != QDialog::Accepted)
        return;
    m_agent.Modify(oldItem.m_strTitle, entry.GetTitle(), entry.GetUrl());
    m_agent.Save();
    row->setText(0, entry.GetTitle());
    row->setText(1, entry.GetUrl());
}
