#include "launcher/CLauncherDlg.h"

#include <cerrno>

#include <QBitmap>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "core/CLogFile.h"
#include "core/CUtil.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/CLauncherInfoXML.h"
#include "launcher/CUpdateActionThread.h"
#include "launcher/CUpdaterAgent.h"
#include "launcher/UpdateMessages.h"
#include "platform/DesktopOpener.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"

namespace {

const QString kPictureLoadFailedText = QStringLiteral(
    "Launcher를 실행하는 중에 오류가 발생하였습니다.\r\n\r\n배경 이미지 파일을 찾을 수 "
    "없습니다. 관리자에게 문의하여 주세요.");
const QString kExecuteFailedText = QStringLiteral(
    "\"%1\" 를 실행하는 중에 오류가 발생하였습니다.\r\n\r\n해당 파일이 존재하지 않거나 "
    "올바른 Win32 파일이 아닙니다.");

void ShowError(const QString& caption, const QString& text, QObject* owner) {
    platform::PromptRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    request.owner = owner;
    platform::prompt().ask(request);
}

}  // namespace

CLauncherDlg::Context CLauncherDlg::ProgramContext(bool elevationNeeded) {
    Context context;
    context.info = &CLauncherInfoXML::Instance();
    context.executor = &CExecuteAgent::Instance();
    context.registry = &CFileVersionInfoAgent::Instance();
    context.updater = &CUpdaterAgent::Instance();
    context.createThread = [elevationNeeded]() -> std::unique_ptr<UpdateThread> {
        return std::make_unique<CUpdateActionThread>(
            CUpdateActionThread::ProgramParts(elevationNeeded));
    };
    return context;
}

CLauncherDlg::CLauncherDlg(QString overrideUrl, Context context, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_overrideUrl(std::move(overrideUrl)),
      m_context(std::move(context)),
      m_adapter(*this, *this, QString::fromLatin1(kWindowClassName)) {
    if (m_context.folder.isEmpty())
        m_context.folder = CUtil::GetModuleFolder();
    // The pictures cover the whole window; nothing is erased before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowModality(Qt::ApplicationModal);
}

CLauncherDlg::~CLauncherDlg() = default;

QRect CLauncherDlg::RegionRect(const QSize& size, int offsetX, int offsetY, int offsetX2,
                               int offsetY2) {
    const int left = offsetX < 0 ? offsetX + size.width() : offsetX;
    const int top = offsetY < 0 ? offsetY + size.height() : offsetY;
    const int right = size.width() - offsetX2;
    const int bottom = size.height() - offsetY2;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void CLauncherDlg::DoModal() {
    OnInitDialog();
    if (!m_runEnded)
        m_modalLoop.exec();
    hide();
    OnDestroy();
}

QString CLauncherDlg::FolderFile(const QString& name) const {
    return m_context.folder + platform::Folders::toNativeSeparators(name);
}

void CLauncherDlg::OnInitDialog() {
    const CLauncherInfoXML& info = *m_context.info;
    setWindowTitle(info.GetAppName());
    PlaceWindow();
    ApplyRegion();
    m_progressLeft = info.GetProgressPosition().x();
    m_progressTop = info.GetProgressPosition().y();

    if (!LoadPictures()) {
        const int error = errno;
        CLogFile& log = CLogFile::Instance();
        log.Write("CLauncherDlg::OnInitDialog() - Launcher image load failed.(%d)", error);
        log.WriteText(QStringLiteral("  ") + FolderFile(info.GetBackgroundFile()));
        log.WriteText(QStringLiteral("  ") + FolderFile(info.GetProgressFile()));
        ShowError(info.GetAppName(), kPictureLoadFailedText, nullptr);
        platform::postMessage(GetSafeHwnd(), platform::WM_CLOSE);
        return;
    }
    show();

    if (m_context.skipUpdate) {
        StartWithoutUpdate();
        return;
    }
    if (info.GetUrl().isEmpty() && info.GetUrl2().isEmpty()) {
        CLogFile::Instance().Write(
            "CLauncherDlg::OnInitDialog() - IsValidation_UpdateServerInfo false.");
        StartWithoutUpdate();
        return;
    }
    StartUpdate();
}

void CLauncherDlg::StartWithoutUpdate() {
    m_startOnClose = true;
    platform::postMessage(GetSafeHwnd(), platform::WM_QUIT);
}

void CLauncherDlg::PlaceWindow() {
    const CLauncherInfoXML& info = *m_context.info;
    const int width = info.GetSize().width();
    const int height = info.GetSize().height();
    setFixedSize(width, height);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
}

void CLauncherDlg::ApplyRegion() {
    const CLauncherInfoXML& info = *m_context.info;
    const QRect rect = RegionRect(size(), info.GetRegionOffsetX(), info.GetRegionOffsetY(),
                                  info.GetRegionOffsetX2(), info.GetRegionOffsetY2());
    QBitmap mask(size());
    mask.fill(Qt::color0);
    if (!rect.isEmpty()) {
        QPainter painter(&mask);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        // The corner ellipses are width x height: their radii are half.
        painter.drawRoundedRect(rect, info.GetRegionWidthEllipse() / 2.0,
                                info.GetRegionHeightEllipse() / 2.0, Qt::AbsoluteSize);
    }
    setMask(mask);
}

bool CLauncherDlg::LoadPictures() {
    const CLauncherInfoXML& info = *m_context.info;
    return m_background.LoadFromFile(FolderFile(info.GetBackgroundFile())) &&
           m_progressPicture.LoadFromFile(FolderFile(info.GetProgressFile()));
}

void CLauncherDlg::StartUpdate() {
    m_thread = m_context.createThread ? m_context.createThread() : nullptr;
    if (!m_thread || !m_thread->Start(GetSafeHwnd(), m_overrideUrl)) {
        m_thread.reset();
        CLogFile::Instance().Write("CLauncherDlg::OnInitDialog() - thread creation failed failed.");
        platform::postMessage(GetSafeHwnd(), platform::WM_QUIT);
        return;
    }
    m_startOnClose = true;
    update();
}

std::intptr_t CLauncherDlg::handleMessage(std::uint32_t message, std::uintptr_t /*wParam*/,
                                          std::intptr_t lParam) {
    switch (message) {
        case kUpdateProgressMessage:
            m_progress = static_cast<int>(lParam);
            repaint();
            return 0;
        case kUpdateDoneMessage:
            OnUpdateComplete();
            return 0;
        case kUpdateNoServerMessage:
            OnNotifyNoConnectUpdateServer();
            return 0;
        case kUpdateActionCountMessage:
            m_actionCount = static_cast<int>(lParam);
            return 0;
        case platform::WM_CLOSE:
        case platform::WM_QUIT:
            EndModalRun();
            return 0;
        default:
            return 0;
    }
}

void CLauncherDlg::WaitForThreadEnd() {
    if (!m_thread)
        return;
    m_thread->PostQuit();
    // A thread that does not end in time keeps running; the window closes
    // anyway and the thread object is ended with the window.
    m_thread->WaitForEnd(kThreadEndWait);
}

void CLauncherDlg::OnUpdateComplete() {
    WaitForThreadEnd();
    platform::postMessage(GetSafeHwnd(), platform::WM_CLOSE);
}

void CLauncherDlg::OnNotifyNoConnectUpdateServer() {
    WaitForThreadEnd();
    CLogFile::Instance().WriteText(
        QStringLiteral("CLauncherDlg::OnNotifyNoConnectUpdateServer() - 업데이트 서버로의 접속이 "
                       "실패하였습니다."));
    platform::postMessage(GetSafeHwnd(), platform::WM_CLOSE);
}

void CLauncherDlg::EndModalRun() {
    m_runEnded = true;
    m_modalLoop.quit();
}

void CLauncherDlg::OnDestroy() {
    if (!m_startOnClose)
        return;
    CExecuteAgent& executor = *m_context.executor;
    if (!executor.IsElevationHandOver() && m_actionCount > 0)
        m_context.registry->Save();
    if (m_context.updater->IsHistoryPending()) {
        const QString history = FolderFile(QString::fromLatin1(kHistoryFileName));
        if (QFileInfo(history).isFile())
            platform::DesktopOpener::openFile(history);
    }
    if (m_context.beforeProgramStart)
        m_context.beforeProgramStart();
    bool accessDenied = false;
    if (executor.Execute(accessDenied))
        return;
    CLogFile::Instance().Write("CLauncherDlg::OnDestroy() - execute program failed.");
    if (executor.IsElevationHandOver() && accessDenied)
        return;
    ShowError(m_context.info->GetAppName(), kExecuteFailedText.arg(executor.GetTarget()), nullptr);
}

void CLauncherDlg::paintEvent(QPaintEvent* /*event*/) {
    // Qt paints widgets into an off-screen buffer and shows it whole, so the
    // bar never flickers.
    QPainter painter(this);
    m_background.DrawAtOrigin(painter);
    m_progressPicture.DrawLeftPart(painter, m_progressLeft, m_progressTop, m_progress);
}

void CLauncherDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
}

// The window is dragged by any point: the window system moves it where it
// can, elsewhere (the offscreen platform) it follows the cursor itself.
void CLauncherDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    QWindow* window = windowHandle();
    if (window != nullptr && window->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void CLauncherDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragOffset)
        move(event->globalPosition().toPoint() - *m_dragOffset);
}

void CLauncherDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragOffset.reset();
}
