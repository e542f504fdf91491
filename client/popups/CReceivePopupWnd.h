#pragma once
// The toast popup that follows one incoming note or file batch: what is
// arriving and from whom, a progress bar with its percent, and at the end
// whether the item came in, failed or was cancelled. The receiving transfer
// posts it UM_TRANSFER_PROGRESS: wParam the percent (above 99 counts as
// 100, the end), lParam 0 progress, 1 the sender cancelled, 2 failed, 3
// cancelled here. Once complete it opens the received item's window
// minimised through the installed ReceivedItemOpener; a click on the text
// brings that window up. The close area cancels the transfer by its id.
// CFilePopupWnd and CMessagePopupWnd word it for files and for notes.
//
// Threads: the user-interface thread owns the window and its handle; the
// transfers reach it only by posted messages, it reaches the transfer
// manager only by its thread message. It deletes itself when it is closed.

#include <cstdint>

#include <QPointer>
#include <QRect>
#include <QString>

#include "client/popups/CPopupWnd.h"

class CStaticTrans;
class QProgressBar;

class CReceivePopupWnd : public CPopupWnd {
public:
    enum class Kind { File, Note };

    // Why the item arrives: `loggedOut` fetched from the relay after a
    // logout, `reserved` sent for a later time, `serverNotice` kept by the
    // relay while the user was online.
    struct Origin {
        bool loggedOut = false;
        bool reserved = false;
        bool serverNotice = false;
    };

    struct Item {
        QString text;
        QString senderName;
        QString filePath;
        std::uint32_t transferId = 0;
        Origin origin;
    };

    struct ProgressAreas {
        QRect text;  // client coordinates of the percent text
        QRect bar;   // client coordinates of the progress bar
    };

    static constexpr int kProgressBarId = 100;
    static constexpr int kPercentTextId = 101;

    CReceivePopupWnd(PopupWndHost& host, Kind kind, int slotIndex, QPoint finalPosition,
                     Areas areas, ProgressAreas progressAreas, Item item);

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the window shows, for checks.
    QString PercentText() const;
    int Percent() const;
    bool IsProgressShown() const;
    bool IsPercentShown() const;
    bool IsEndedBadly() const { return m_bEndedBadly; }
    bool IsCompleted() const { return m_bCompleted; }
    QString FilePath() const { return m_item.filePath; }
    std::uint32_t TransferId() const { return m_item.transferId; }
    QWidget* ItemWindow() const { return m_itemWindow.data(); }

protected:
    void CreateControls() override;
    void resizeEvent(QResizeEvent* event) override;
    bool OnStatusTextClick() override;
    void OnCloseAreaClick(bool fromDestroy) override;
    void OnPopupClosing() override;
    // Opens the item's window; false with the failure shown in the text.
    bool DoActionRun();

private:
    void OnProgress(std::uintptr_t percent, std::intptr_t reason);
    void EndBadly(const QString& text);
    void OnCompleted();
    QString CompletedText() const;
    void OnItemWindowFailed();
    void PlaceProgressControls();
    void HideProgress();
    bool AskToCancel();
    void Inform(const char* fileText, const char* noteText);
    QString Word(const char* file, const char* note) const;

    Kind m_kind;
    Item m_item;
    ProgressAreas m_progressAreas;
    bool m_bEndedBadly = false;
    bool m_bCompleted = false;
    CStaticTrans* m_percentText = nullptr;
    QProgressBar* m_progress = nullptr;
    QPointer<QWidget> m_itemWindow;
};
