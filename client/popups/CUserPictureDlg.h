#pragma once
// The modal dialog "내 공개 사진 설정" in which the user registers, replaces
// or deletes the own public picture. It previews the picture registered now
// (the cached copy, refreshed by a download through CUserPictureAgent), lets
// the user pick a JPEG file within the server's size limit ("USER_IMAGE_SIZE"
// kilobytes, 200 when unset), and on OK sends the new picture ("putp") or the
// deletion ("putP") to the relay through a CUserPictureMDAsyncSocket of the
// transfer manager. The buttons stay disabled until the transfer ends; a
// failure or a time-out brings them back with the choice kept, so that OK can
// be pressed again.
//
// A download that arrives after the user chose a file is ignored: the file
// chosen is what OK sends. Delete removes the picture file only when it is
// the cached copy in the picture cache folder, never a file of the user's.
//
// Threads: user-interface thread only. The download and the transfer report
// through the dialog's window handle.

#include <cstdint>
#include <functional>
#include <memory>

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>

#include "core/CPictureObj.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"

class QPushButton;
class CUserPictureAgent;

namespace platform {
class WindowAdapter;
}

class CUserPictureDlg : public QDialog, public platform::MessageTarget {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kDefaultLimitKb = 200;

    // Asks for the file to send; an empty answer is a cancelled choice.
    using FileChooser = std::function<QString(QWidget* parent)>;

    explicit CUserPictureDlg(QWidget* parent = nullptr);
    ~CUserPictureDlg() override;

    int DoModal() { return exec(); }
    // The opener the windows reach through UserPictureDialog: runs the
    // dialog over parent and answers IsPictureDeleted.
    static bool RunModal(QWidget* parent);
    bool IsPictureDeleted() const { return m_bDeleteRequested; }
    bool IsNewPictureChosen() const { return m_bNewPictureChosen; }

    // The open-file dialog by default; tests give their own answer.
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // The process's agent by default.
    void SetPictureAgent(CUserPictureAgent& agent) { m_agent = &agent; }

    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // The commands and reports, also for checks.
    void OnBrowse();
    void OnDelete();
    void OnOK();
    void OnPictureArrived(const QString& path);
    void OnTransferEvent(int code);

    // What the preview shows: the file, empty when the no-picture image shows.
    const QString& PreviewPath() const { return m_strPreviewPath; }
    QRect PreviewRect() const { return m_previewRect; }
    bool IsTransferring() const { return m_bTransferring; }

    // The limit in kilobytes that "USER_IMAGE_SIZE" gives.
    static int PictureLimitKb();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls();
    void OnInitDialog();
    void OnDestroy();
    bool LoadPreview(const QString& path);
    void ClearPreview();
    void EnableButtons(bool enable);
    void ShowBox(const QString& text);
    void DrawFitted(QPainter& painter, QSize size, const std::function<void(const QRect&)>& draw);
    static void DrawEdges(QPainter& painter, const QRect& box);
    bool IsCachedPicture(const QString& path) const;

    std::unique_ptr<platform::WindowAdapter> m_adapter;
    CUserPictureAgent* m_agent;
    FileChooser m_chooseFile;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_deleteButton = nullptr;

    QRect m_previewRect;
    int m_nRequestId = 0;
    bool m_bNewPictureChosen = false;
    bool m_bDeleteRequested = false;
    QImage m_previewImage;
    QSize m_previewSize;  // taken at the first paint; empty until then
    QString m_strPreviewPath;
    CPictureObj m_noPicture;
    bool m_bNoPictureLoaded = false;

    bool m_bInitialized = false;
    bool m_bDestroyed = false;
    bool m_bTransferring = false;
    std::uint32_t m_nUploadId = 0;
};
