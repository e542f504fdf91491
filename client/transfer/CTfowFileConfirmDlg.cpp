#include "client/transfer/CTfowFileConfirmDlg.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "controls/DialogUnits.h"

namespace {

const QString kCaption = QStringLiteral("파일 받기 확인");
const QString kText =
    QStringLiteral("이 폴더에 이미 %1 파일이 있습니다.\n\n기존 파일을 새로 받으시겠습니까?");
const QString kOverwriteText = QStringLiteral("덮어쓰기(&Y)");
const QString kSaveAsText = QStringLiteral("다른 이름으로 저장(&A)");
const QString kNoText = QStringLiteral("아니오(&N)");
const QString kOkText = QStringLiteral("확인");
// Every file; the pattern itself stays out of sight.
const QString kAllFilesFilter = QStringLiteral("모든 파일(*.*) (*)");

QPushButton* addButton(QWidget* parent, const QString& text, int id, const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

CTfowFileConfirmDlg::CTfowFileConfirmDlg(QString folder, QString fileName, QWidget* parent)
    : QDialog(parent), m_strFileName(std::move(fileName)), m_strFolder(std::move(folder)) {
    BuildControls();
}

void CTfowFileConfirmDlg::BuildControls() {
    setWindowTitle(kCaption);
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QStringLiteral("굴림체"));
    setFixedSize(units.rect(0, 0, 282, 76).size());

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    const QRect iconRect = units.rect(7, 7, 20, 20);
    icon->setGeometry(iconRect);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(iconRect.size()));

    m_textLabel = new QLabel(kText.arg(m_strFileName), this);
    m_textLabel->setObjectName(QString::number(kIdText));
    m_textLabel->setWordWrap(true);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textLabel->setGeometry(units.rect(34, 7, 241, 38));

    QPushButton* overwrite =
        addButton(this, kOverwriteText, kIdOverwrite, units.rect(44, 52, 60, 15));
    connect(overwrite, &QPushButton::clicked, this, [this] { OnOverwrite(); });
    QPushButton* saveAs = addButton(this, kSaveAsText, kIdSaveAs, units.rect(107, 52, 90, 15));
    connect(saveAs, &QPushButton::clicked, this, [this] { OnSaveAs(); });
    QPushButton* no = addButton(this, kNoText, kIdCancel, units.rect(200, 52, 60, 15));
    connect(no, &QPushButton::clicked, this, [this] { done(kIdCancel); });
    // Present as the dialog's OK, but neither shown nor usable.
    QPushButton* ok = addButton(this, kOkText, kIdOk, units.rect(200, 52, 60, 15));
    ok->setEnabled(false);
    ok->hide();
}

int CTfowFileConfirmDlg::DoModal() {
    return exec();
}

QString CTfowFileConfirmDlg::GetResult(bool& overwrite) const {
    overwrite = m_bOverwrite;
    return m_strSaveAsPath;
}

void CTfowFileConfirmDlg::reject() {
    done(kIdCancel);
}

void CTfowFileConfirmDlg::OnOverwrite() {
    m_bOverwrite = true;
    done(kIdOk);
}

void CTfowFileConfirmDlg::OnSaveAs() {
    QFileDialog chooser(this, QString(), m_strFolder);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::HideNameFilterDetails);
    chooser.setNameFilter(kAllFilesFilter);
    chooser.selectFile(m_strFileName);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;  // the question stays open
    m_strSaveAsPath = chooser.selectedFiles().front();
    done(kIdOk);
}
