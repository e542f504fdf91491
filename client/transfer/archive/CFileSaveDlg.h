#pragma once
// The small modal dialog that shows a save run of CFileSaveManager: a status
// line, a progress bar and a cancel button. DoModal() returns kIdOk exactly
// when every request was saved; otherwise every target keeps what it held.
// Message boxes go through platform::prompt(), owned by the dialog.
//
// Threads: the user-interface thread owns the dialog, its window handle and
// everything it shows; the save worker reaches it only by sent messages.
// Closing the dialog while a save runs asks the worker to stop, gives up the
// window handle (the worker's sends then return at once) and waits for the
// worker to end. Destroy the dialog outside its own message handling.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include <QDialog>
#include <QList>
#include <QString>

#include "client/transfer/archive/CFileSaveManager.h"
#include "client/transfer/archive/FileSaveItem.h"
#include "platform/MessageTarget.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class WindowAdapter;
}

class CFileSaveDlg final : public QDialog, public platform::MessageTarget {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    CFileSaveDlg(QList<FileSaveItem> items, bool quietSuccess, bool quietError,
                 QWidget* parent = nullptr);
    CFileSaveDlg(QList<FileSaveItem> items, QWidget* parent = nullptr);
    ~CFileSaveDlg() override;

    // Runs the saves with the dialog shown; kIdOk or kIdCancel.
    int DoModal();
    QString GetResultText() const { return m_strResult; }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void initDialog();
    void onCancelButton();
    void onStatus(std::uintptr_t code, const QString& text);
    void onProgress(std::uintptr_t what, std::intptr_t value);
    void showBox(const QString& text, bool error);
    void endWith(int command);
    void stopWorker();

    QProgressBar* m_progress = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_strStatus;
    std::optional<CFileSaveManager> m_manager;
    QString m_strResult;
    bool m_bQuietSuccess;
    bool m_bQuietError;

    std::atomic<bool> m_visible{false};
    int m_handlingDepth = 0;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
