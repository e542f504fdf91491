#pragma once
// Shows a received note or message body: the user selects and copies but
// never types, pastes or drops into it. Clicked web links open in the
// browser; with automatic URL detection on, http and https addresses in
// the text become links. A copy / select-all context menu, and Ctrl+A /
// Ctrl+C whatever the Caps Lock state.
// User-interface thread only.

#include <optional>

#include <QByteArray>
#include <QMenu>
#include <QString>
#include <QTextEdit>

#include "platform/rtf/RtfReader.h"

class QMimeData;

class CReadOnlyRichEditCtrl : public QTextEdit {
public:
    static constexpr int kCommandCopy = 32773;
    static constexpr int kCommandSelectAll = 32774;

    // The context menu's name; the read-only views look it up by this name.
    static inline const QString kContextMenuName = QStringLiteral("RICH_EDIT_CONTROL_CONTEXT_MENU");

    explicit CReadOnlyRichEditCtrl(QWidget* parent = nullptr);
    ~CReadOnlyRichEditCtrl() override;

    // Copy and select all; false for other ids.
    bool OnCommand(int id);

    // Shows rich text as a peer or a stored file has it, in place of what
    // was shown. Only what the RTF reader knows comes through (text, its
    // look, paragraphs, pictures; never an embedded object's data); a text
    // the reader refuses leaves the view empty and says why.
    platform::RtfReadResult ShowRtf(const QByteArray& rtf);

    void SetAutoUrlDetect(bool on);
    bool IsAutoUrlDetect() const { return m_bAutoUrlDetect; }

    // True while the context menu is open.
    bool IsShowingMenu() const { return m_bShowingMenu; }

    // The context menu with the commands' ids as its actions' data; the
    // caller owns it.
    QMenu* CreateContextMenu() const;

    // True for the text of a link that may be opened: an http or https
    // address with a host.
    static bool IsWebAddress(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    struct TextRange {
        int start = 0;
        int end = 0;
        bool operator==(const TextRange&) const = default;
    };

    std::optional<TextRange> TextRangeAt(const QPoint& viewportPos) const;
    void OpenLink(const TextRange& link);
    void ShowContextMenu(const QPoint& globalPos);
    void OnContentsChange(int position, int charsRemoved, int charsAdded);
    void MarkWebAddresses(int from, int to);
    void UnmarkWebAddresses(int from, int to);

    bool m_bShowingMenu = false;
    bool m_bAutoUrlDetect = false;
    bool m_bMarkingLinks = false;
    std::optional<TextRange> m_pendingMarks;  // changed text not yet looked at for addresses
    std::optional<TextRange> m_pressedLink;
};
