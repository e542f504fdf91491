#include "client/transfer/archive/CFileSaveDlg.h"

#include <algorithm>
#include <limits>

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>

#include "controls/DialogUnits.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"

namespace {

const QString kCaption = QStringLiteral("파일 저장");
const QString kBoxCaption = QStringLiteral("에러");
const QString kPreparingText =
    QStringLiteral("파일 저장 작업을 준비중입니다. 잠시만 기다려 주세요.");
const QString kCancellingText = QStringLiteral("파일 저장 작업을 취소중입니다.");
const QString kDoneText = QStringLiteral("파일 저장이 완료되었습니다.");
const QString kDesignStatusText = QStringLiteral("파일 저장중입니다.");
const QString kCancelButtonText = QStringLiteral("취소(&C)");

}  // namespace

CFileSaveDlg::CFileSaveDlg(QList<FileSaveItem> items, bool quietSuccess, bool quietError,
                           QWidget* parent)
    : QDialog(parent),
      m_manager(std::in_place, std::move(items)),
      m_bQuietSuccess(quietSuccess),
      m_bQuietError(quietError) {
    buildControls();
    m_adapter = std::make_unique<platform::WindowAdapter>(static_cast<QWidget&>(*this), *this,
                                                          QStringLiteral("CFileSaveDlg"));
}

CFileSaveDlg::CFileSaveDlg(QList<FileSaveItem> items, QWidget* parent)
    : CFileSaveDlg(std::move(items), false, false, parent) {}

CFileSaveDlg::~CFileSaveDlg() {
    stopWorker();
}

void CFileSaveDlg::buildControls() {
    setWindowTitle(kCaption);
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QStringLiteral("굴림"));
    setFixedSize(units.rect(0, 0, 203, 56).size());

    m_statusLabel = new QLabel(kDesignStatusText, this);
    m_statusLabel->setObjectName(QStringLiteral("status"));
    m_statusLabel->setGeometry(units.rect(7, 7, 189, 8));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(false);
    m_progress->setGeometry(units.rect(7, 17, 189, 9));
    m_cancelButton = new QPushButton(kCancelButtonText, this);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setGeometry(units.rect(146, 35, 50, 14));
    connect(m_cancelButton, &QPushButton::clicked, this, &CFileSaveDlg::onCancelButton);
}

int CFileSaveDlg::DoModal() {
    initDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CFileSaveDlg::initDialog() {
    m_strStatus = kPreparingText;
    m_strResult.clear();
    m_statusLabel->setText(m_strStatus);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    const platform::WindowHandle handle =
        m_adapter ? m_adapter->handle() : platform::WindowHandle();
    if (!handle) {
        QMetaObject::invokeMethod(
            this, [this] { endWith(kIdCancel); }, Qt::QueuedConnection);
        return;
    }
    if (!m_manager->Start(handle, [this] { return m_visible.load(); }))
        platform::postMessage(handle, platform::WM_COMMAND, kIdCancel, 0);
}

void CFileSaveDlg::onCancelButton() {
    m_cancelButton->setEnabled(false);
    m_strStatus = kCancellingText;
    m_statusLabel->setText(m_strStatus);
    if (m_manager)
        m_manager->RequestCancel();
}

// Closing by the window's close box or Escape cancels the run and closes at
// once; the worker is waited for in done().
void CFileSaveDlg::reject() {
    if (m_manager && m_manager->IsRunning())
        onCancelButton();
    QDialog::reject();
}

void CFileSaveDlg::done(int result) {
    stopWorker();
    QDialog::done(result);
}

void CFileSaveDlg::stopWorker() {
    if (m_manager && m_manager->IsRunning())
        m_manager->RequestCancel();
    // A dead handle answers the worker's sends at once, so it cannot block
    // on us while we wait for it.
    m_adapter.reset();
    if (m_handlingDepth == 0) {
        m_manager.reset();
        return;
    }
    // Inside one of the worker's messages (a box shown from it, say), the
    // worker waits for that message to return: wait for it afterwards.
    QMetaObject::invokeMethod(
        this, [this] { m_manager.reset(); }, Qt::QueuedConnection);
}

void CFileSaveDlg::endWith(int command) {
    QDialog::done(command == kIdOk ? QDialog::Accepted : QDialog::Rejected);
}

std::intptr_t CFileSaveDlg::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
    ++m_handlingDepth;
    switch (message) {
        case kFileSaveStatusMessage:
            onStatus(wParam, lParam ? *reinterpret_cast<const QString*>(lParam) : QString());
            break;
        case kFileSaveProgressMessage:
            onProgress(wParam, lParam);
            break;
        case platform::WM_COMMAND:
            if ((wParam & 0xFFFF) == kIdOk || (wParam & 0xFFFF) == kIdCancel) {
                // done() waits for the worker, which is fine outside its messages.
                --m_handlingDepth;
                endWith(int(wParam & 0xFFFF));
                return 0;
            }
            break;
        default:
            break;
    }
    --m_handlingDepth;
    return 0;
}

void CFileSaveDlg::onStatus(std::uintptr_t code, const QString& text) {
    switch (code) {
        case kFileSaveAlreadyRunning:
        case kFileSaveThreadFailed:
            m_strResult = text;
            showBox(m_strResult, true);
            break;
        case kFileSaveRefused:
        case kFileSaveStopped:
            m_strStatus = text;
            m_statusLabel->setText(m_strStatus);
            m_strResult = text;
            showBox(m_strResult, true);
            m_cancelButton->setEnabled(false);
            platform::postMessage(m_adapter ? m_adapter->handle() : platform::WindowHandle(),
                                  platform::WM_COMMAND, kIdCancel, 0);
            break;
        case kFileSaveStatus:
            m_strStatus = text;
            m_statusLabel->setText(m_strStatus);
            m_strResult.clear();
            break;
        case kFileSaveDone:
            m_strStatus = kDoneText;
            m_statusLabel->setText(m_strStatus);
            m_strResult = m_strStatus;
            showBox(m_strStatus, false);
            m_cancelButton->setEnabled(false);
            platform::postMessage(m_adapter ? m_adapter->handle() : platform::WindowHandle(),
                                  platform::WM_COMMAND, kIdOk, 0);
            break;
        default:
            break;
    }
}

void CFileSaveDlg::onProgress(std::uintptr_t what, std::intptr_t value) {
    const int bounded = int(std::clamp<std::intptr_t>(value, 0, std::numeric_limits<int>::max()));
    if (what == kFileSaveProgressRange)
        m_progress->setRange(0, bounded);
    else if (what == kFileSaveProgressPosition)
        m_progress->setValue(bounded);
}

void CFileSaveDlg::showBox(const QString& text, bool error) {
    if (error ? m_bQuietError : m_bQuietSuccess)
        return;
    platform::PromptRequest request;
    request.caption = kBoxCaption;
    request.text = text;
    request.icon = error ? platform::PromptIcon::Error : platform::PromptIcon::Information;
    request.owner = this;
    platform::prompt().ask(request);
}

void CFileSaveDlg::showEvent(QShowEvent* event) {
    m_visible = true;
    QDialog::showEvent(event);
}

void CFileSaveDlg::hideEvent(QHideEvent* event) {
    m_visible = false;
    QDialog::hideEvent(event);
}
