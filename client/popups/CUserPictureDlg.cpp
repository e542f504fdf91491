#include "client/popups/CUserPictureDlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "client/popups/CUserPictureAgent.h"
#include "client/popups/PopupMessages.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/CUserPictureMDAsyncSocket.h"
#include "client/transfer/TransferConstants.h"
#include "controls/DialogUnits.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/CUtil.h"
#include "core/CWebDownload.h"
#include "core/ClientUtility.h"
#include "core/LeadingDecimal.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"

namespace {

namespace event = transfer::event;

const char* const kFileFilter = "JPEG 파일 (*.jpg)";
const char* const kCannotOpen = "선택한 파일을 열 수 없습니다. 다른 파일을 선택하세요.";
const char* const kTooLarge =
    "선택하신 사진 파일의 크기가 너무 커서 추가하실 수 없습니다.\r\n"
    "등록 가능한 사진 파일의 최대 크기는 %1KB입니다.";
const char* const kNotAPicture =
    "선택한 파일은 올바른 이미지 파일이 아닙니다. 다른 파일을 선택하세요.";
const char* const kDeleteQuestion = "등록된 공개 사진을 삭제하시겠습니까?";
const char* const kDeleteCaption = "공개 사진 삭제";
const char* const kSocketFailed = "전송 소켓의 생성이 실패하여 공개 사진을 등록하실 수 없습니다.";
const char* const kConnectFailed =
    "공개 사진 관리 서버와의 연결이 실패하였습니다.\r\n잠시후에 다시 시도하여 주세요.";
const char* const kRegisterFailed =
    "공개 사진 파일의 등록이 실패하였습니다.\r\n잠시후에 다시 시도하여 주세요.";
const char* const kNetworkFailed =
    "네트워크 오류로 인해 공개 사진 파일의 등록이 실패 되었습니다.\r\n잠시후에 다시 시도하여 "
    "주세요.";

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

// The box a transfer end shows; empty for an event that is no end.
QString FailureText(int code) {
    switch (code) {
        case event::kRelayConnectFailed:
        case event::kTimedOut:
            return Text(kConnectFailed);
        case event::kFailed:
            return Text(kRegisterFailed);
        case event::kFailedOrCancelled:
            return Text(kNetworkFailed);
        default:
            return {};
    }
}

QPushButton* MakeButton(QWidget* parent, const char* text, const char* id, const QRect& at) {
    auto* button = new QPushButton(Text(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setGeometry(at);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CUserPictureDlg::CUserPictureDlg(QWidget* parent)
    : QDialog(parent), m_agent(&CUserPictureAgent::Instance()) {
    m_chooseFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), Text(kFileFilter));
    };
    BuildControls();
    m_adapter = std::make_unique<platform::WindowAdapter>(static_cast<QWidget&>(*this), *this,
                                                          QStringLiteral("CUserPictureDlg"));
    connect(this, &QDialog::finished, this, [this] { OnDestroy(); });
}

CUserPictureDlg::~CUserPictureDlg() {
    OnDestroy();
    if (m_nUploadId != 0)
        CUpDownManager::Instance().DeleteP2PClient(m_nUploadId);
    m_adapter.reset();
}

bool CUserPictureDlg::RunModal(QWidget* parent) {
    CUserPictureDlg dialog(parent);
    dialog.DoModal();
    return dialog.IsPictureDeleted();
}

platform::WindowHandle CUserPictureDlg::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

void CUserPictureDlg::BuildControls() {
    setWindowTitle(Text("내 공개 사진 설정"));
    setModal(true);
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QStringLiteral("굴림"));
    setFixedSize(units.rect(0, 0, 214, 178).size());

    auto* intro =
        new QLabel(Text("팝업 메뉴나 대화창에 표시하고 싶은 공개 사진을 등록하세요."), this);
    intro->setGeometry(units.rect(7, 7, 200, 10));
    auto* rule = new QLabel(Text("등록 가능한 사진 파일은 JPEG 형식만 가능하며 크기는 "
                                 "200KB 이하이어야 합니다."),
                            this);
    rule->setGeometry(units.rect(7, 19, 200, 10));
    rule->hide();
    auto* caption = new QLabel(Text("미리 보기"), this);
    caption->setGeometry(units.rect(7, 22, 60, 10));
    // Only the frame's rectangle is used: the preview is painted there.
    auto* frame = new QLabel(this);
    frame->setObjectName(QStringLiteral("1209"));
    frame->setGeometry(units.rect(7, 34, 140, 100));
    frame->hide();

    m_browseButton = MakeButton(this, "찾아보기(B)...", "1130", units.rect(153, 34, 54, 14));
    m_deleteButton = MakeButton(this, "삭제(&D)", "1135", units.rect(153, 52, 54, 14));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(units.rect(7, 141, 200, 2));
    m_okButton = MakeButton(this, "확인", "1", units.rect(99, 152, 50, 14));
    m_okButton->setDefault(true);
    m_cancelButton = MakeButton(this, "취소", "2", units.rect(157, 152, 50, 14));
    m_previewRect = frame->geometry();

    connect(m_browseButton, &QPushButton::clicked, this, &CUserPictureDlg::OnBrowse);
    connect(m_deleteButton, &QPushButton::clicked, this, &CUserPictureDlg::OnDelete);
    connect(m_okButton, &QPushButton::clicked, this, &CUserPictureDlg::OnOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &CUserPictureDlg::reject);
}

void CUserPictureDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_bInitialized)
        OnInitDialog();
}

void CUserPictureDlg::OnInitDialog() {
    m_bInitialized = true;
    QString cachedPath;
    m_agent->RequestPicture(cachedPath, handle(), CMyInfo_::GetUserId(), m_nRequestId);
    if (!cachedPath.isEmpty())
        LoadPreview(cachedPath);
    m_bNoPictureLoaded =
        m_noPicture.LoadFromFile(CUtil::GetModuleFolder() + QStringLiteral("Display/") +
                                 QString::fromLatin1(CUserPictureAgent::kNoPictureFileName));
}

void CUserPictureDlg::OnDestroy() {
    if (m_bDestroyed || !m_bInitialized)
        return;
    m_bDestroyed = true;
    m_agent->CancelRequest(m_nRequestId);
    m_previewImage = QImage();
}

std::intptr_t CUserPictureDlg::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    if (message == UM_USER_PICTURE_ARRIVED && lParam != 0) {
        OnPictureArrived(reinterpret_cast<const _tagUserPictureArrived*>(lParam)->m_strPath);
    } else if (message == transfer::UM_TRANSFER_EVENT) {
        OnTransferEvent(static_cast<int>(wParam));
    }
    return 0;
}

bool CUserPictureDlg::LoadPreview(const QString& path) {
    QImage image(path);
    if (image.isNull())
        return false;
    m_previewImage = std::move(image);
    m_previewSize = QSize();
    m_strPreviewPath = path;
    return true;
}

void CUserPictureDlg::ClearPreview() {
    m_previewSize = QSize();
    m_strPreviewPath.clear();
    m_previewImage = QImage();
}

void CUserPictureDlg::OnPictureArrived(const QString& path) {
    // The file the user chose is what OK sends, and what the preview shows.
    if (m_bNewPictureChosen || m_bDestroyed)
        return;
    ClearPreview();
    if (!path.isEmpty())
        LoadPreview(path);
    update();
}

int CUserPictureDlg::PictureLimitKb() {
    const int limit = leadingDecimal(
        CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USER_IMAGE_SIZE")));
    return limit < 1 ? kDefaultLimitKb : limit;
}

void CUserPictureDlg::OnBrowse() {
    const QString path = m_chooseFile(this);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowBox(Text(kCannotOpen));
        return;
    }
    const qint64 length = file.size();
    file.close();
    const int limitKb = PictureLimitKb();
    if (length > qint64(limitKb) * 1024) {
        ShowBox(Text(kTooLarge).arg(limitKb));
        return;
    }
    ClearPreview();
    if (LoadPreview(path)) {
        m_bDeleteRequested = false;
        m_bNewPictureChosen = true;
    } else {
        ShowBox(Text(kNotAPicture));
    }
    update();
}

bool CUserPictureDlg::IsCachedPicture(const QString& path) const {
    return QDir::cleanPath(QFileInfo(path).absolutePath()) ==
           QDir::cleanPath(QFileInfo(CWebDownload::PictureCacheFolder()).absolutePath());
}

void CUserPictureDlg::OnDelete() {
    platform::PromptRequest question;
    question.caption = Text(kDeleteCaption);
    question.text = Text(kDeleteQuestion);
    question.icon = platform::PromptIcon::Question;
    question.buttons = platform::PromptButtons::YesNo;
    question.owner = this;
    if (platform::prompt().ask(question) != platform::PromptAnswer::Yes ||
        m_strPreviewPath.isEmpty())
        return;
    // A file the user chose from disk is the user's own: only the cached
    // copy of the registered picture goes.
    if (!m_bNewPictureChosen && IsCachedPicture(m_strPreviewPath))
        QFile::remove(m_strPreviewPath);
    m_bNewPictureChosen = false;
    m_bDeleteRequested = true;
    ClearPreview();
    update();
}

void CUserPictureDlg::OnOK() {
    if (m_bTransferring)
        return;
    if (!m_bNewPictureChosen && !m_bDeleteRequested) {
        done(kIdOk);
        return;
    }
    auto socket = std::make_unique<CUserPictureMDAsyncSocket>();
    std::uint32_t id = 0;
    if (socket->SetTransferInfo(m_strPreviewPath, m_bNewPictureChosen, m_bDeleteRequested,
                                handle())) {
        std::unique_ptr<CMDAsyncSocket> upload = std::move(socket);
        id = CUpDownManager::Instance().AddP2PClient(upload, CServerInfo_::GetRelayAddress(),
                                                     CServerInfo_::GetRelayPort());
    }
    if (id == 0) {
        ShowBox(Text(kSocketFailed));
        return;
    }
    m_nUploadId = id;
    CClientSocketIOAgent::Instance().SendActLogUPC(m_bNewPictureChosen ? m_strPreviewPath
                                                                       : QString());
    m_bTransferring = true;
    EnableButtons(false);
}

void CUserPictureDlg::OnTransferEvent(int code) {
    // Reports of an ended transfer (the 1005 after a time-out, say) add
    // nothing.
    if (!m_bTransferring)
        return;
    if (code == event::kDone) {
        m_bTransferring = false;
        done(kIdOk);
        return;
    }
    const QString failure = FailureText(code);
    if (failure.isEmpty())
        return;
    m_bTransferring = false;
    CUpDownManager::Instance().DeleteP2PClient(std::exchange(m_nUploadId, 0));
    ShowBox(failure);
    EnableButtons(true);
}

void CUserPictureDlg::EnableButtons(bool enable) {
    for (QPushButton* button : {m_okButton, m_cancelButton, m_browseButton, m_deleteButton})
        button->setEnabled(enable);
}

void CUserPictureDlg::reject() {
    // Esc and the close box wait for the transfer's end as Cancel does.
    if (m_bTransferring)
        return;
    done(kIdCancel);
}

void CUserPictureDlg::ShowBox(const QString& text) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    request.owner = this;
    platform::prompt().ask(request);
}

void CUserPictureDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(m_previewRect, palette().color(QPalette::Button));
    if (!m_strPreviewPath.isEmpty() && !m_previewImage.isNull()) {
        if (m_previewSize.isEmpty())
            m_previewSize = m_previewImage.size();
        DrawFitted(painter, m_previewSize,
                   [&](const QRect& box) { painter.drawImage(box, m_previewImage); });
    } else if (m_bNoPictureLoaded) {
        DrawFitted(painter, m_noPicture.GetSizeInPixels(*this), [&](const QRect& box) {
            m_noPicture.Draw(painter, box.x(), box.y(), box.width(), box.height());
        });
    } else {
        DrawEdges(painter, m_previewRect);
    }
}

void CUserPictureDlg::DrawFitted(QPainter& painter, QSize size,
                                 const std::function<void(const QRect&)>& draw) {
    const QRect box = FitRectKeepAspect(size, m_previewRect, kFitAlignLeftTop);
    draw(box);
    DrawEdges(painter, box);
}

void CUserPictureDlg::DrawEdges(QPainter& painter, const QRect& box) {
    const QPalette colours = QPalette();
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}
