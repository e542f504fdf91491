#include "client/popups/CFavoriteAddDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CQuarrowMessengerApp.h"
#include "platform/Cp949Codec.h"
#include "platform/FontFaces.h"
#include "platform/Prompt.h"

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QPushButton* addButton(QDialogButtonBox& box, const char* text, int id,
                       QDialogButtonBox::ButtonRole role) {
    QPushButton* button = box.addButton(Utf8(text), role);
    button->setObjectName(QString::number(id));
    return button;
}

}  // namespace

CFavoriteAddDlg::CFavoriteAddDlg(QWidget* parent) : QDialog(parent) {
    BuildControls();
}

void CFavoriteAddDlg::BuildControls() {
    setWindowTitle(Utf8("즐겨찾기 추가"));
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(Utf8("굴림")));
    font.setPointSize(9);
    setFont(font);

    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(QString::number(kIdTitle));
    m_urlEdit = new QLineEdit(this);
    m_urlEdit->setObjectName(QString::number(kIdUrl));
    m_urlEdit->setMinimumWidth(320);
    auto* fields = new QFormLayout;
    auto* titleLabel = new QLabel(Utf8("즐겨찾기 제목(&T)"), this);
    titleLabel->setBuddy(m_titleEdit);
    auto* urlLabel = new QLabel(Utf8("즐겨찾기 주소(&A)"), this);
    urlLabel->setBuddy(m_urlEdit);
    fields->addRow(titleLabel, m_titleEdit);
    fields->addRow(urlLabel, m_urlEdit);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = addButton(*buttons, "확인(&O)", kIdOk, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    addButton(*buttons, "취소(&C)", kIdCancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFavoriteAddDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFavoriteAddDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void CFavoriteAddDlg::SetAddMode() {
    m_addMode = true;
    m_oldItem = {};
}

void CFavoriteAddDlg::SetModifyMode(const _tagFavoriteItem& oldItem) {
    m_addMode = false;
    m_oldItem = oldItem;
}

void CFavoriteAddDlg::setVisible(bool visible) {
    if (visible && !m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CFavoriteAddDlg::OnInitDialog() {
    if (!m_agent) {
        platform::PromptRequest request;
        request.caption = CQuarrowMessengerApp::Instance().GetAppName();
        request.text =
            m_addMode
                ? Utf8("시스템 오류로 인하여 즐겨찾기 추가 대화상자를 화면에 표시할 수 없습니다.")
                : Utf8("시스템 오류로 인하여 즐겨찾기 수정 대화상자를 화면에 표시할 수 없습니다.");
        request.icon = platform::PromptIcon::Error;
        request.owner = this;
        platform::prompt().ask(request);
        QMetaObject::invokeMethod(this, &CFavoriteAddDlg::reject, Qt::QueuedConnection);
        return;
    }
    if (!m_addMode) {
        setWindowTitle(Utf8("줄겨찾기 수정"));
        m_titleEdit->setText(m_oldItem.m_strTitle);
        m_urlEdit->setText(m_oldItem.m_strUrl);
    }
    m_titleEdit->setFocus();
}

void CFavoriteAddDlg::accept() {
    const QString title = m_titleEdit->text();
    const QString url = m_urlEdit->text();
    if (RefuseEntry(title, url))
        return;
    m_strTitle = title;
    m_strUrl = url;
    QDialog::accept();
}

bool CFavoriteAddDlg::RefuseEntry(const QString& title, const QString& url) {
    if (title.isEmpty()) {
        Refuse("즐겨찾기 제목을 입력하세요.", *m_titleEdit, false);
        return true;
    }
    if (url.isEmpty()) {
        Refuse("즐겨찾기 주소를 입력하세요.", *m_urlEdit, false);
        return true;
    }
    if (platform::Cp949Codec::byteLength(title) > kMaxTitleBytes) {
        Refuse("즐겨찾기 제목은 500자를 넘을 수 없습니다.", *m_titleEdit, true);
        return true;
    }
    if (platform::Cp949Codec::byteLength(url) > kMaxUrlBytes) {
        Refuse("즐겨찾기 주소는 1000자를 넘을 수 없습니다.", *m_urlEdit, true);
        return true;
    }
    // Without an agent the dialog never got this far (it closed at opening).
    if (!m_agent)
        return true;
    const bool titleTaken =
        m_addMode ? m_agent->HasTitle(title) : m_agent->IsTitleTakenByOther(m_oldItem, title);
    if (titleTaken) {
        Refuse("이미 등록된 즐겨찾기 제목입니다.", *m_titleEdit, true);
        return true;
    }
    const bool urlTaken =
        m_addMode ? m_agent->HasUrl(url) : m_agent->IsUrlTakenByOther(m_oldItem, url);
    if (urlTaken) {
        Refuse("이미 등록된 즐겨찾기 주소입니다.", *m_urlEdit, true);
        return true;
    }
    return false;
}

void CFavoriteAddDlg::Refuse(const char* text, QLineEdit& edit, bool selectAll) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = Utf8(text);
    request.icon = platform::PromptIcon::Error;
    request.owner = this;
    platform::prompt().ask(request);
    if (selectAll) {
        edit.selectAll();
    }
    edit.setFocus();
}
