#pragma once
// The read-only rich text that shows a conversation. It takes RTF streamed
// in by the message display (only the safe subset: text, formatting and
// pictures within size limits), offers copy and select-all (menu 321 and
// Ctrl+C / Ctrl+A, which it keeps for itself), hands files dropped on it
// to the chat as an offer to the other participants, and tells its owner of
// a left press on a link: an anchor of its document or a web address in the
// chat text.
//
// User-interface thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QTextEdit>

class CWhisperFrameWnd;
class ITFOWCtrl;
class WhisperFrame;
class QMenu;

class COutputChatEditView : public QTextEdit {
public:
    explicit COutputChatEditView(QWidget* parent = nullptr);
    ~COutputChatEditView() override;

    // The chat frame, not owned.
    void SetFrame(CWhisperFrameWnd* frame);
    void SetFrame(WhisperFrame* frame) { m_pFrame = frame; }
    WhisperFrame* GetFrame() const { return m_pFrame; }
    // Inserts RTF at the selection; false when nothing could be read.
    bool InsertRtf(const QByteArray& rtf);
    // Inserts plain text at the selection in the current format.
    void InsertText(const QString& text);
    // The whole content as RTF, as peers and the backup reader expect it.
    QByteArray GetRtfText() const;
    // The menu of a right click: "복사", a separator, "모두 선택".
    std::unique_ptr<QMenu> CreateContextMenu();
    void CopySelection();
    void SelectAllShown();
    // "복사" (32849) and the edit copy (57634) copy, "모두 선택" (32850)
    // selects all; false for any other command.
    bool OnCommand(int commandId);
    // Appends a transfer-progress control of `rows` rows (8500 x rows*450
    // HIMETRIC) to the conversation and hands it out in `control`; the
    // text keeps its own reference. False, with nothing inserted and
    // `control` empty, when the add-in cannot be loaded or gives no control.
    bool InsertTfowControl(int rows, std::shared_ptr<ITFOWCtrl>& control);

    // [start, end) of a link in the document.
    struct LinkRange {
        int start = 0;
        int end = 0;
    };
    using LinkHandler = std::function<void(int start, int end)>;
    // Called on a left press on a link.
    void SetLinkHandler(LinkHandler handler) { m_linkHandler = std::move(handler); }
    // The link under a point of the viewport: the anchor there, or the
    // http, https or "www." address the word there spells.
    std::optional<LinkRange> LinkAt(const QPoint& viewportPoint) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    WhisperFrame* m_pFrame = nullptr;
    LinkHandler m_linkHandler;
};
