#include "client/contacts/CAddGroupDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/GroupNameRule.h"
#include "controls/DialogUnits.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"

namespace {

const QString kCaption = QStringLiteral("새그룹 추가");
const QString kPromptText = QStringLiteral("새로운 그룹명을 입력하여 주세요.");
const QString kOkText = QStringLiteral("확인(&O)");
const QString kCancelText = QStringLiteral("취소(&C)");
const QString kEmptyNameText =
    QStringLiteral("그룹명은 빈 문자열을 지원하지 않습니다. 그룹명을 입력하여 주세요.");
const QString kReservedNameText = QStringLiteral("[%1] 그룹은 사용자가 추가하실 수 없습니다.");

QString withoutLeadingBlanks(const QString& text) {
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin) == u' ')
        ++begin;
    return text.mid(begin);
}

}  // namespace

CAddGroupDlg::CAddGroupDlg(QWidget* parent) : QDialog(parent) {
    BuildControls();
    // The dialog opens with nothing to create.
    m_okButton->setEnabled(false);
}

void CAddGroupDlg::BuildControls() {
    setWindowTitle(kCaption);
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QStringLiteral("돋움"));
    setFixedSize(units.rect(0, 0, 187, 56).size());

    m_promptLabel = new QLabel(kPromptText, this);
    m_promptLabel->setGeometry(units.rect(7, 7, 173, 9));

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QString::number(kIdName));
    m_nameEdit->setGeometry(units.rect(7, 18, 173, 13));
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });

    m_okButton = new QPushButton(kOkText, this);
    m_okButton->setDefault(true);
    m_okButton->setGeometry(units.rect(76, 36, 50, 14));
    connect(m_okButton, &QPushButton::clicked, this, &CAddGroupDlg::OnOK);

    m_cancelButton = new QPushButton(kCancelText, this);
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setGeometry(units.rect(130, 36, 50, 14));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_nameEdit->setFocus();
}

void CAddGroupDlg::OnNameChanged() {
    const QString typed = m_nameEdit->text();
    const QString shown = withoutLeadingBlanks(typed);
    // Writing back changes the text once more; the second call finds
    // nothing left to remove.
    if (shown != typed) {
        m_nameEdit->setText(shown);
        return;
    }
    m_strGroupName = CleanGroupName(shown);
    m_okButton->setEnabled(!m_strGroupName.isEmpty());
}

void CAddGroupDlg::OnOK() {
    m_strGroupName = CleanGroupName(m_nameEdit->text());
    if (m_strGroupName.isEmpty()) {
        ShowError(kEmptyNameText);
        m_nameEdit->setFocus();
        return;
    }
    if (m_strGroupName == CMyListTreeCtrl::kOwnDepartmentName) {
        ShowError(kReservedNameText.arg(CMyListTreeCtrl::kOwnDepartmentName));
        return;
    }
    QDialog::accept();
}

void CAddGroupDlg::ShowError(const QString& text) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    request.owner = this;
    platform::prompt().ask(request);
}
