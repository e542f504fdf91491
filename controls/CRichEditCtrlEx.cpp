#include "controls/CRichEditCtrlEx.h"

#include <algorithm>
#include <exception>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPointer>

#include "controls/CIMM.h"
#include "core/CEnviromentInfo_.h"
#include "core/CImageDataObject.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "platform/FolderWalk.h"
#include "platform/FontFaces.h"
#include "platform/FontUnits.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "skin/SkinColor.h"

const QString CRichEditCtrlEx::kRtfMimeType = QStringLiteral("text/rtf");
const QString CRichEditCtrlEx::kRtfMimeTypeAlternative = QStringLiteral("application/rtf");

namespace {

constexpr int kKoreanCharSet = 129;
const QString kDefaultFace = QStringLiteral("굴림");

void logPasteFailure(const QString& why) {
    CLogFile::Instance().WriteText(QStringLiteral("[ WARNING ] CRichEditCtrlEx::Paste() - ") + why);
}

// Clipboard data ends at its first zero byte, as an 8-bit string does.
QByteArray untilZero(const QByteArray& bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

QByteArray clipboardRtf(const QMimeData& source) {
    for (const QString& type :
         {CRichEditCtrlEx::kRtfMimeType, CRichEditCtrlEx::kRtfMimeTypeAlternative}) {
        if (source.hasFormat(type)) {
            const QByteArray rtf = untilZero(source.data(type));
            if (!rtf.isEmpty())
                return rtf;
        }
    }
    return {};
}

QString clipboardText(const QMimeData& source) {
    if (!source.hasText())
        return {};
    QString text = source.text();
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

bool offersPicture(const QMimeData& source) {
    if (source.hasImage())
        return true;
    const QStringList formats = source.formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& type) { return type.startsWith(u"image/"); });
}

// The first picture the clipboard offers that decodes; null when none does.
QImage clipboardPicture(const QMimeData& source) {
    if (source.hasImage()) {
        const QImage image = qvariant_cast<QImage>(source.imageData());
        if (!image.isNull())
            return image;
    }
    for (const QString& type : source.formats()) {
        if (!type.startsWith(u"image/"))
            continue;
        const QImage image = QImage::fromData(source.data(type));
        if (!image.isNull())
            return image;
    }
    return {};
}

bool isReturnKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isTabKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool isControlHeld(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::ControlModifier);
}

// The command a Ctrl key runs, by key code, so Caps Lock and Shift do not
// matter; 0 for any other key.
int commandOfControlKey(const QKeyEvent& event) {
    if (!isControlHeld(event))
        return 0;
    switch (event.key()) {
        case Qt::Key_V:
            return CRichEditCtrlEx::kCommandPaste;
        case Qt::Key_C:
            return CRichEditCtrlEx::kCommandCopy;
        case Qt::Key_X:
            return CRichEditCtrlEx::kCommandCut;
        default:
            return 0;
    }
}

// An edit that cannot be undone: the undo history is dropped with it, as
// an undo step across it would act on positions that no longer hold.
template <class Edit>
void editWithoutUndo(QTextDocument& document, Edit edit) {
    document.setUndoRedoEnabled(false);
    edit();
    document.setUndoRedoEnabled(true);
}

}  // namespace

CRichEditCtrlEx::CRichEditCtrlEx(QWidget* parent) : QTextEdit(parent) {
    setAcceptDrops(true);
    CIMM::SetNativeMode(this);
    fontMirror_ = WhisperFontInfo::MirrorFor(WhisperFontValues{});
    defaultFormatFields_.face = kDefaultFace;
    defaultFormatFields_.charSet = kKoreanCharSet;
    QTextCharFormat format;
    format.setFontFamilies(platform::withKoreanFallbacks(kDefaultFace));
    format.setFontPointSize(platform::pointsFromTwips(defaultFormatFields_.heightTwips));
    format.setForeground(SkinColorToQColor(defaultFormatFields_.color));
    ApplyDefaultCharFormat(format);
    setAlignment(Qt::AlignLeft);
    connect(this, &QTextEdit::textChanged, this, &CRichEditCtrlEx::OnTextChanged);
}

CRichEditCtrlEx::~CRichEditCtrlEx() = default;

bool CRichEditCtrlEx::Create(QWidget* parent, int id) {
    if (parent == nullptr)
        return false;
    setParent(parent);
    controlId_ = id;
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    show();
    return true;
}

void CRichEditCtrlEx::LoadFontInfo() {
    const WhisperFontValues values = WhisperFontInfo(CEnviromentInfo_::GetConfigFilePath()).Read();
    SaveFontInfo(values.face, values.size, values.color, values.strikeOut, values.underline,
                 values.bold, values.italic, values.charSet);
}

void CRichEditCtrlEx::SaveFontInfo(const QString& face, int size, quint32 color, int strikeOut,
                                   int underline, int bold, int italic, quint8 charSet) {
    const WhisperFontValues values{face,           size,      color,       strikeOut != 0,
                                   underline != 0, bold != 0, italic != 0, charSet};
    WhisperFontInfo(CEnviromentInfo_::GetConfigFilePath()).Write(values);
    ApplyFontInfo(values);
}

void CRichEditCtrlEx::SetFontInfo(const QString& face, int size, quint32 color, int strikeOut,
                                  int underline, int bold, int italic, quint8 charSet) {
    ApplyFontInfo(
        {face, size, color, strikeOut != 0, underline != 0, bold != 0, italic != 0, charSet});
}

void CRichEditCtrlEx::ApplyFontInfo(const WhisperFontValues& values) {
    fontMirror_ = WhisperFontInfo::MirrorFor(values);
    textColor_ = values.color;
    defaultFormatFields_ = {platform::twipsFromTenthPoints(values.size), values.color,
                            values.charSet, WhisperFontInfo::FormatFace(values.face)};
    QTextCharFormat format;
    format.setFontFamilies(platform::withKoreanFallbacks(defaultFormatFields_.face));
    if (defaultFormatFields_.heightTwips > 0)
        format.setFontPointSize(platform::pointsFromTwips(defaultFormatFields_.heightTwips));
    format.setForeground(SkinColorToQColor(values.color));
    format.setFontWeight(values.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(values.italic);
    format.setFontUnderline(values.underline);
    format.setFontStrikeOut(values.strikeOut);
    ApplyDefaultCharFormat(format);
}

void CRichEditCtrlEx::ApplyDefaultCharFormat(const QTextCharFormat& format) {
    defaultCharFormat_ = format;
    // Text without a format of its own shows the default too.
    document()->setDefaultFont(format.font());
    QPalette colours = palette();
    colours.setColor(QPalette::Text, format.foreground().color());
    setPalette(colours);
    setCurrentCharFormat(format);
}

SkinLogFont CRichEditCtrlEx::GetLogFont() const {
    SkinLogFont font = fontMirror_;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    font.lfCharSet = kKoreanCharSet;
    font.lfOutPrecision = 0;
    font.lfClipPrecision = 0;
    font.lfQuality = 0;
    font.lfPitchAndFamily = 0;
    return font;
}

QString CRichEditCtrlEx::GetFontDescriptor() const {
    return WhisperFontInfo::Descriptor(fontMirror_, defaultFormatFields_);
}

QByteArray CRichEditCtrlEx::GetRtfText() const {
    return platform::RtfWriter::write(*document());
}

void CRichEditCtrlEx::RefreshEmoticonList() {
    shortcutList_.clear();
    if (emoticonManager_ != nullptr)
        emoticonManager_->GetShortcutList(shortcutList_);
}

bool CRichEditCtrlEx::OnCommand(int commandId) {
    switch (commandId) {
        case kCommandCopy:
            copy();
            return true;
        case kCommandCut:
            cut();
            return true;
        case kCommandPaste:
            Paste();
            return true;
        case kCommandUndo:
            undo();
            return true;
        default:
            return RichEditFormatCommands::Execute(*this, commandId, colorChooser_);
    }
}

std::optional<int> CRichEditCtrlEx::GetCommandCheckState(int commandId) const {
    return RichEditFormatCommands::CheckState(*this, commandId);
}

bool CRichEditCtrlEx::OnFormatToolbarNotify(int code, ToolbarCharFormat& format) {
    switch (code) {
        case RichEditFormatCommands::kToolbarGetCharFormat:
            format = RichEditFormatCommands::GetSelectionCharFormat(*this);
            return true;
        case RichEditFormatCommands::kToolbarApplyCharFormat:
            RichEditFormatCommands::SetSelectionCharFormat(*this, format);
            return true;
        default:
            return false;
    }
}

void CRichEditCtrlEx::OnFormatToolbarReturn() {
    RichEditFormatCommands::OnToolbarReturn(*this);
}

void CRichEditCtrlEx::SetColorChooser(RichEditFormatCommands::ColorChooser chooser) {
    colorChooser_ = std::move(chooser);
}

void CRichEditCtrlEx::Paste() {
    const QMimeData* source = QGuiApplication::clipboard()->mimeData();
    if (source == nullptr)
        return;
    // Nothing that the clipboard holds may bring the program down.
    try {
        const QByteArray rtf = clipboardRtf(*source);
        if (!rtf.isEmpty()) {
            PasteRtf(rtf);
            return;
        }
        const QString text = clipboardText(*source);
        if (!text.isEmpty()) {
            QTextCursor cursor = textCursor();
            editWithoutUndo(*document(), [&] { cursor.insertText(text); });
            setTextCursor(cursor);
            return;
        }
        if (offersPicture(*source))
            PastePicture(*source);
    } catch (const std::exception& failure) {
        logPasteFailure(QString::fromLocal8Bit(failure.what()));
    }
}

bool CRichEditCtrlEx::PasteRtf(const QByteArray& rtf) {
    if (!platform::RtfReader::looksLikeRtf(rtf)) {
        logPasteFailure(QStringLiteral("the clipboard's rich text is no RTF"));
        return false;
    }
    QTextCursor cursor = textCursor();
    platform::RtfReadResult result;
    editWithoutUndo(*document(), [&] { result = platform::RtfReader().insert(rtf, cursor); });
    if (!result.ok) {
        logPasteFailure(QStringLiteral("rich text refused: ") + result.errorText);
        return false;
    }
    setTextCursor(cursor);
    return true;
}

void CRichEditCtrlEx::PastePicture(const QMimeData& source) {
    const QImage picture = clipboardPicture(source);
    const QTextCharFormat typing = currentCharFormat();
    QTextCursor cursor = textCursor();
    if (picture.isNull() || !CImageDataObject::InsertIntoRichEdit(cursor, picture)) {
        logPasteFailure(QStringLiteral("the clipboard's picture cannot be read"));
        return;
    }
    setTextCursor(cursor);
    KeepTypingFormat(typing);
    setFocus();
}

void CRichEditCtrlEx::KeepTypingFormat(const QTextCharFormat& typing) {
    // Text typed after a picture would take the picture's format, which
    // has no font or colour, and go out without them.
    if (!typing.isImageFormat() && currentCharFormat() != typing)
        setCurrentCharFormat(typing);
}

void CRichEditCtrlEx::OnTextChanged() {
    if (replacingShortcuts_)
        return;
    ReplaceEmoticonShortcuts();
    // Emptied (a sent message): what is typed next starts in the input font
    // again, not in the format of the text that was removed.
    if (document()->isEmpty() && currentCharFormat() != defaultCharFormat_)
        setCurrentCharFormat(defaultCharFormat_);
}

void CRichEditCtrlEx::ReplaceEmoticonShortcuts() {
    if (emoticonManager_ == nullptr)
        return;
    replacingShortcuts_ = true;
    // Every pass removes at least one character of the text, so an owner
    // that inserts a shortcut's text again cannot keep the loop going.
    qsizetype passesLeft = document()->characterCount();
    while (passesLeft-- > 0) {
        // Positions of this text are the document's: a picture is one
        // character (U+FFFC), a paragraph end one line feed.
        const QString text = toPlainText();
        QString shortcut;
        qsizetype at = -1;
        for (const QString& candidate : shortcutList_) {
            if (candidate.isEmpty())
                continue;
            at = text.indexOf(candidate);
            if (at >= 0) {
                shortcut = candidate;
                break;
            }
        }
        if (at < 0)
            break;
        QTextCursor cursor = textCursor();
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + shortcut.size()), QTextCursor::KeepAnchor);
        editWithoutUndo(*document(), [&] { cursor.removeSelectedText(); });
        setTextCursor(cursor);
        if (owner_ != nullptr) {
            const QTextCharFormat typing = currentCharFormat();
            owner_->InsertEmoticon(emoticonManager_->FindEmoticonByShortcut(shortcut));
            KeepTypingFormat(typing);
        }
    }
    replacingShortcuts_ = false;
}

bool CRichEditCtrlEx::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // These keys are the edit's own before any shortcut of the window.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (commandOfControlKey(*key) != 0 || key->key() == Qt::Key_Escape ||
                isTabKey(key->key())) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Tab neither inserts a tab nor moves the focus.
            if (isTabKey(static_cast<QKeyEvent*>(event)->key())) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
    }
    return QTextEdit::event(event);
}

void CRichEditCtrlEx::keyPressEvent(QKeyEvent* event) {
    if (const int command = commandOfControlKey(*event); command != 0) {
        OnCommand(command);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (isReturnKey(event->key()) && !isControlHeld(*event) && owner_ != nullptr) {
        CommitPendingComposition();
        owner_->ClearInput();
        event->accept();
        return;
    }
    if (isReturnKey(event->key()) && isControlHeld(*event)) {
        // The plain edit ignores Return with Ctrl; here it breaks the line.
        textCursor().insertBlock();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CRichEditCtrlEx::keyReleaseEvent(QKeyEvent* event) {
    if (isReturnKey(event->key()) && !isControlHeld(*event) && owner_ != nullptr) {
        owner_->SetFocusToInput();
        event->accept();
        return;
    }
    QTextEdit::keyReleaseEvent(event);
}

void CRichEditCtrlEx::inputMethodEvent(QInputMethodEvent* event) {
    pendingComposition_ = event->preeditString();
    QTextEdit::inputMethodEvent(event);
}

void CRichEditCtrlEx::CommitPendingComposition() {
    if (pendingComposition_.isEmpty())
        return;
    // The input method commits its composition itself when it can ...
    if (hasFocus())
        QGuiApplication::inputMethod()->commit();
    if (pendingComposition_.isEmpty())
        return;
    // ... else the shown composition becomes text here, and the input
    // method forgets it so it does not come a second time.
    QInputMethodEvent commit;
    commit.setCommitString(pendingComposition_);
    inputMethodEvent(&commit);
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
}

std::unique_ptr<QMenu> CRichEditCtrlEx::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>();
    const auto addCommand = [&](const QString& text, int commandId) {
        QAction* action = menu->addAction(text);
        action->setData(commandId);
        connect(action, &QAction::triggered, this, [this, commandId] { OnCommand(commandId); });
    };
    addCommand(QStringLiteral("취소(&U)\tCtrl+Z"), kCommandUndo);
    menu->addSeparator();
    addCommand(QStringLiteral("잘라내기(&T)\tCtrl+X"), kCommandCut);
    addCommand(QStringLiteral("복사(&C)\tCtrl+C"), kCommandCopy);
    addCommand(QStringLiteral("붙여넣기(&P)\tCtrl+V"), kCommandPaste);
    return menu;
}

void CRichEditCtrlEx::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    const QPointer<CRichEditCtrlEx> self(this);
    const QCursor previous = viewport()->cursor();
    viewport()->setCursor(Qt::ArrowCursor);
    menu->exec(event->globalPos());
    // A command of the menu may have closed the window the edit lives in.
    if (self != nullptr)
        viewport()->setCursor(previous);
}

bool CRichEditCtrlEx::IsFileDrop(const QMimeData* source) const {
    return owner_ != nullptr && !platform::FolderWalk::LocalPaths(source).isEmpty();
}

void CRichEditCtrlEx::dragEnterEvent(QDragEnterEvent* event) {
    if (IsFileDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CRichEditCtrlEx::dragMoveEvent(QDragMoveEvent* event) {
    if (IsFileDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CRichEditCtrlEx::dropEvent(QDropEvent* event) {
    if (!IsFileDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    QStringList recipients;
    owner_->GetParticipants(recipients);
    recipients.removeOne(CMyInfo_::GetUserId());
    owner_->SendDroppedFiles(recipients, platform::FolderWalk::LocalPaths(event->mimeData()));
    event->acceptProposedAction();
}

bool CRichEditCtrlEx::canInsertFromMimeData(const QMimeData*) const {
    return false;
}

void CRichEditCtrlEx::insertFromMimeData(const QMimeData*) {}

QMimeData* CRichEditCtrlEx::createMimeDataFromSelection() const {
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    data->setData(kRtfMimeType, platform::RtfWriter::write(textCursor()));
    return data;
}
