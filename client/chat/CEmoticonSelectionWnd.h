#pragma once
// The emoticon picker: a small skinned popup (skin file "Emoticon.xml") that
// shows one page of a chat view's emoticon set as a grid, names a cell's
// shortcut in a tooltip, inserts the clicked emoticon into the chat input,
// adds a custom emoticon through CAddEmoticonDlg, deletes one from the
// context menu and pages through the set with a CNavigatorCtrl. Detached,
// it closes when it loses activation or an emoticon is chosen; attached, the
// chat frame keeps it docked beside itself and it stays open.
//
// The picker owns itself: made with new, deleted once closed (hold it in a
// QPointer). User-interface thread only.

#include <array>
#include <functional>
#include <map>
#include <memory>

#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include "client/chat/CNavigatorCtrl.h"
#include "skin/CJSkinFrameWnd.h"
#include "skin/CSkinBitmapButton.h"

class CEmoticonManager;

// What the picker reaches outside itself; an empty function stands for an
// owner that is not there.
struct EmoticonPickerOwners {
    // Docks the picker beside the chat frame, or undocks it (nullptr).
    std::function<void(QWidget*)> dockInFrame;
    // Inserts an emoticon into the chat input.
    std::function<void(const QString&)> insertEmoticon;
    // The chat view's emoticon button, in screen coordinates.
    std::function<QRect()> emoticonButtonOnScreen;
};

class CEmoticonSelectionWnd : public CJSkinFrameWnd {
public:
    static constexpr const char* kSkinFileName = "Emoticon.xml";
    static constexpr int kAddCommand = 21041;
    static constexpr int kFixCommand = 21039;
    static constexpr int kUnfixCommand = 21040;
    static constexpr int kNavigatorId = 21059;
    // The property the chat frame reads to know a docked picker.
    static constexpr const char* kAttachedProperty = "attached";
    static constexpr int kToolTipDelayMs = 200;

    explicit CEmoticonSelectionWnd(CEmoticonManager& manager, QWidget* parent = nullptr);
    ~CEmoticonSelectionWnd() override;

    void SetOwners(EmoticonPickerOwners owners) { m_owners = std::move(owners); }
    bool IsAttached() const { return m_bAttached; }
    // The key of the cell at a client point, "" between cells.
    QString HitTest(const QPoint& client) const;
    void ResetNavigator();
    void RemoveEmoticon(const QString& key);
    // Left edge on the button's left edge, bottom on its top.
    void PlaceAboveEmoticonButton();

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetCellsPerPage() const { return m_nRowCount * m_nCellsPerRow; }
    CNavigatorCtrl* GetNavigator() const { return m_pNavigator.get(); }
    QString GetHoveredKey() const { return m_hoveredKey; }
    QString GetToolTipText() const { return m_toolTipText; }
    bool IsToolTipPending() const { return m_toolTipTimer.isActive(); }
    bool IsCloseOnDeactivate() const { return m_bCloseOnDeactivate; }
    CSkinBitmapButton& Button(int command);
    // The cells drawn at the last paint: key and rectangle.
    std::map<QString, QRect> GetCells() const;

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    bool CreateView() override { return true; }
    void DestroyView() override {}
    bool ReadSkinFrameWndInfo(SkinDocumentPtr document, const QString& skinName,
                              QString& errorText) override;
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    bool InitializeSkinView(const QString& skinName, QString& errorText,
                            const CSkinManager* manager) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnHover(const QPoint& client);
    void OnCellPressed(const QPoint& client);
    void OnAddEmoticon();
    void OnToggleAttach();
    void ShowAttachButtons();
    void PostClose();

    CEmoticonManager& m_manager;
    EmoticonPickerOwners m_owners;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nOffsetLeft = 0;
    int m_nOffsetTop = 0;
    int m_nCellSpacing = 0;
    int m_nCellsPerRow = 0;
    int m_nRowCount = 0;
    QRect m_navigatorArea;
    int m_nCurrentPage = 1;
    QString m_hoveredKey;
    QString m_toolTipText;
    QTimer m_toolTipTimer;
    // Rebuilt by every paint, read by hit tests.
    mutable QMutex m_cellsLock;
    std::map<QString, QRect> m_cells;
    CSkinBitmapButton m_btnAdd;
    CSkinBitmapButton m_btnFixed;
    CSkinBitmapButton m_btnUnfixed;
    std::unique_ptr<CNavigatorCtrl> m_pNavigator;
    bool m_bAttached = false;
    bool m_bCloseOnDeactivate = true;
};
