#pragma once
// The rich-text input of the client: the chat view types its messages in it,
// the note editor uses it as its body and the options page as a font
// preview. It keeps the input font in the settings file, describes it for
// plain-text chat messages, replaces typed emoticon shortcuts by pictures,
// pastes through its own command only (rich text, plain text or a picture),
// sends on Enter, hands dropped files to the chat and has a small edit menu.
//
// Pasted or dropped data never enters the text on its own: Shift+Insert, a
// middle click or a dragged text insert nothing; only the paste command does.
// User-interface thread only; the owner view and the emoticon manager are
// not owned and must outlive the edit or be unset first.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextEdit>

#include "controls/ChatInputServices.h"
#include "controls/RichEditFormatCommands.h"
#include "controls/WhisperFontInfo.h"
#include "skin/SkinLogFont.h"

class QMenu;
class QMimeData;

class CRichEditCtrlEx : public QTextEdit {
public:
    // Edit commands of the context menu (and OnCommand).
    static constexpr int kCommandCopy = 57634;
    static constexpr int kCommandCut = 57635;
    static constexpr int kCommandPaste = 57637;
    static constexpr int kCommandUndo = 57643;
    // The control id the note editor gives its body.
    static constexpr int kNoteEditorControlId = 21101;

    // Rich text on the clipboard, under the names Linux programs use.
    static const QString kRtfMimeType;
    static const QString kRtfMimeTypeAlternative;

    explicit CRichEditCtrlEx(QWidget* parent = nullptr);
    ~CRichEditCtrlEx() override;

    // The owner's own creation: a visible child of parent with a vertical
    // scroll bar as needed, word wrap and a place in the Tab order. False
    // without a parent.
    bool Create(QWidget* parent, int id);
    int GetControlId() const { return controlId_; }

    // Reads the input font from the settings file, normalises it and
    // applies it through SaveFontInfo, which writes it back at once.
    void LoadFontInfo();
    // Applies the font as the default character format and stores it.
    void SaveFontInfo(const QString& face, int size, quint32 color, int strikeOut, int underline,
                      int bold, int italic, quint8 charSet);
    // As SaveFontInfo without touching the settings file.
    void SetFontInfo(const QString& face, int size, quint32 color, int strikeOut, int underline,
                     int bold, int italic, quint8 charSet);
    SkinLogFont GetLogFont() const;
    quint32 GetTextColor() const { return textColor_; }
    QString GetFontDescriptor() const;

    // The whole content as RTF.
    QByteArray GetRtfText() const;
    // Where pictures are inserted: the edit's document.
    QTextDocument* GetRichEditOle() const { return document(); }

    void SetOwnerView(ChatInputOwner* owner) { owner_ = owner; }
    void SetEmoticonManager(EmoticonShortcutSource* manager) { emoticonManager_ = manager; }
    void RefreshEmoticonList();
    void SetInputFlag(int flag) { inputFlag_ = flag; }

    // Runs copy, cut, paste, undo and the formatting commands; false for
    // any other command.
    bool OnCommand(int commandId);
    // The check state of a formatting command for its toolbar button or
    // menu item; nothing for commands without one.
    std::optional<int> GetCommandCheckState(int commandId) const;
    // A notification of the format toolbar: fills format from the selection
    // or applies it to the selection (true, as answered), or, for Enter in
    // one of its boxes, gives the focus back to the text.
    bool OnFormatToolbarNotify(int code, ToolbarCharFormat& format);
    void OnFormatToolbarReturn();
    // How the colour commands ask for a colour (the colour dialog unless set).
    void SetColorChooser(RichEditFormatCommands::ColorChooser chooser);

    // The context menu as it is shown: undo, a separator, cut, copy, paste.
    std::unique_ptr<QMenu> CreateContextMenu();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void ApplyFontInfo(const WhisperFontValues& values);
    void ApplyDefaultCharFormat(const QTextCharFormat& format);
    void OnTextChanged();
    void Paste();
    bool PasteRtf(const QByteArray& rtf);
    void PastePicture(const QMimeData& source);
    void ReplaceEmoticonShortcuts();
    void KeepTypingFormat(const QTextCharFormat& typing);
    void CommitPendingComposition();
    bool IsFileDrop(const QMimeData* source) const;

    int controlId_ = 0;
    RichEditFormatCommands::ColorChooser colorChooser_ =
        RichEditFormatCommands::ChooseColorWithDialog;
    SkinLogFont fontMirror_;
    int inputFlag_ = 0;
    quint32 textColor_ = 0;
    ChatInputOwner* owner_ = nullptr;
    QStringList shortcutList_;
    EmoticonShortcutSource* emoticonManager_ = nullptr;
    // What newly typed text gets; the descriptor reads its fields back.
    DefaultCharFormatFields defaultFormatFields_;
    QTextCharFormat defaultCharFormat_;
    // The input method's pending composition, shown but not yet text.
    QString pendingComposition_;
    // Set while the edit replaces shortcuts, so its own edits do not start
    // another replacement.
    bool replacingShortcuts_ = false;
};
