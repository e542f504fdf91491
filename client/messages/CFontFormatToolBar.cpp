#include "client/messages/CFontFormatToolBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "controls/WhisperFontInfo.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/LeadingDecimal.h"

namespace {

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kTwipsPerPoint = 20;
constexpr int kFaceBoxCharacters = 32;
constexpr int kSizeBoxCharacters = 10;

constexpr int kIconSize = 13;

// The buttons' 13 by 13 pictures: the letter of an effect drawn with it,
// the lines of an alignment, and a letter over a red bar for the colour.
QIcon CommandIcon(int command) {
    QPixmap picture(kIconSize, kIconSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    const auto letter = [&](const char* text, bool bold, bool italic, bool underline) {
        QFont font = painter.font();
        font.setPixelSize(kIconSize - 1);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter,
                         QString::fromLatin1(text));
    };
    const auto lines = [&](Qt::Alignment alignment) {
        for (int row = 0; row < 5; ++row) {
            const int length = row % 2 == 0 ? kIconSize - 1 : kIconSize - 5;
            const int left = alignment == Qt::AlignLeft    ? 0
                             : alignment == Qt::AlignRight ? kIconSize - 1 - length
                                                           : (kIconSize - 1 - length) / 2;
            painter.drawLine(left, 1 + row * 2 + row / 2, left + length - 1, 1 + row * 2 + row / 2);
        }
    };
    switch (command) {
        case RichEditFormatCommands::kBold:
            letter("B", true, false, false);
            break;
        case RichEditFormatCommands::kItalic:
            letter("I", false, true, false);
            break;
        case RichEditFormatCommands::kUnderline:
            letter("U", false, false, true);
            break;
        case RichEditFormatCommands::kAlignLeft:
            lines(Qt::AlignLeft);
            break;
        case RichEditFormatCommands::kAlignCenter:
            lines(Qt::AlignHCenter);
            break;
        case RichEditFormatCommands::kAlignRight:
            lines(Qt::AlignRight);
            break;
        default:
            painter.fillRect(0, kIconSize - 3, kIconSize, 3, Qt::red);
            letter("A", true, false, false);
            break;
    }
    return QIcon(picture);
}

bool IsReturnKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CFontFormatToolBar::CFontFormatToolBar(FormatToolbarOwner& owner, QWidget* parent)
    : QToolBar(parent),
      m_owner(owner),
      m_faceBox(new QComboBox(this)),
      m_sizeBox(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Format"));
    setIconSize(QSize(13, 13));
    setMovable(false);
    setFloatable(false);
    const int average = fontMetrics().averageCharWidth();

    m_faceBox->setObjectName(QStringLiteral("faceBox"));
    m_faceBox->setEditable(false);
    m_faceBox->setMinimumContentsLength(kFaceBoxCharacters);
    m_faceBox->setFixedWidth(kFaceBoxCharacters * average);
    QStringList faces = QFontDatabase::families();
    faces.sort(Qt::CaseInsensitive);
    m_faceBox->addItems(faces);
    m_faceBox->setCurrentIndex(-1);
    addWidget(m_faceBox);

    m_sizeBox->setObjectName(QStringLiteral("sizeBox"));
    m_sizeBox->setEditable(true);
    m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_sizeBox->lineEdit()->setMaxLength(kSizeTextLimit);
    m_sizeBox->setFixedWidth(kSizeBoxCharacters * average);
    for (int size : kSizes)
        m_sizeBox->addItem(QString::number(size));
    m_sizeBox->setCurrentIndex(-1);
    addWidget(m_sizeBox);

    addSeparator();
    AddCommand(RichEditFormatCommands::kBold, QStringLiteral("굵게"), true);
    AddCommand(RichEditFormatCommands::kItalic, QStringLiteral("기울임꼴"), true);
    AddCommand(RichEditFormatCommands::kUnderline, QStringLiteral("밑줄"), true);
    addSeparator();
    AddCommand(RichEditFormatCommands::kAlignLeft, QStringLiteral("왼쪽 맞춤"), true);
    AddCommand(RichEditFormatCommands::kAlignCenter, QStringLiteral("가운데 맞춤"), true);
    AddCommand(RichEditFormatCommands::kAlignRight, QStringLiteral("오른쪽 맞춤"), true);
    addSeparator();
    AddCommand(RichEditFormatCommands::kTextColor, QStringLiteral("글자색"), false);

    // A choice with the mouse or the keys of the list; Enter in the boxes
    // comes through the event filter.
    connect(m_faceBox, &QComboBox::activated, this, [this] { OnFaceSelected(); });
    connect(m_sizeBox, &QComboBox::activated, this, [this] { OnSizeSelected(); });
    m_faceBox->installEventFilter(this);
    m_sizeBox->installEventFilter(this);
    m_sizeBox->lineEdit()->installEventFilter(this);
}

CFontFormatToolBar::~CFontFormatToolBar() = default;

void CFontFormatToolBar::AddCommand(int command, const QString& text, bool checkable) {
    QAction* action = addAction(CommandIcon(command), text);
    action->setToolTip(text);
    action->setData(command);
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, [this, command] {
        m_owner.OnToolbarCommand(command);
        OnUpdateCmdUI();
    });
}

QAction* CFontFormatToolBar::CommandAction(int command) const {
    for (QAction* action : actions()) {
        if (action->data().isValid() && action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

void CFontFormatToolBar::WriteFontSetting(const char* key, const QString& value) const {
    const QString path =
        m_strConfigPath.isEmpty() ? CEnviromentInfo_::GetConfigFilePath() : m_strConfigPath;
    CIniWriter(path).WriteString(QString::fromLatin1(WhisperFontInfo::kSection),
                                 QString::fromLatin1(key), value);
}

void CFontFormatToolBar::OnFaceSelected() {
    const QString face = WhisperFontInfo::FormatFace(m_faceBox->currentText());
    if (face.isEmpty())
        return;
    ToolbarCharFormat format;
    format.mask = ToolbarCharFormat::kMaskFace;
    format.faceName = face;
    WriteFontSetting("FONT_FACE", face);
    m_owner.OnToolbarNotify(RichEditFormatCommands::kToolbarApplyCharFormat, format);
}

// The settings keep the size in tenths of a point: the points as typed and
// a "0". Only the number is written, so that a typed "13p" is kept as 13
// points and never read back as 1.3.
void CFontFormatToolBar::OnSizeSelected() {
    const int points = leadingDecimal(m_sizeBox->currentText());
    // A size below one point ("-5") is no size either.
    if (points <= 0)
        return;
    const int twips = points * kTwipsPerPoint;
    ToolbarCharFormat format;
    format.mask = ToolbarCharFormat::kMaskSize;
    format.heightTwips = twips;
    WriteFontSetting("FONT_SIZE", QString::number(points) + u'0');
    m_owner.OnToolbarNotify(RichEditFormatCommands::kToolbarApplyCharFormat, format);
    m_owner.OnToolbarReturn();
}

bool CFontFormatToolBar::IsInsideBox(const QComboBox& box) const {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == &box || box.isAncestorOf(focus));
}

void CFontFormatToolBar::OnUpdateCmdUI() {
    for (QAction* action : actions()) {
        if (!action->data().isValid())
            continue;
        const std::optional<int> state = m_owner.ToolbarCheckState(action->data().toInt());
        if (state.has_value())
            action->setChecked(*state == RichEditFormatCommands::kCheckOn);
    }
    if (IsInsideBox(*m_faceBox) || IsInsideBox(*m_sizeBox))
        return;
    ToolbarCharFormat format;
    if (!m_owner.OnToolbarNotify(RichEditFormatCommands::kToolbarGetCharFormat, format))
        return;
    ShowFace(format);
    ShowSize(format);
}

// A selection of several faces shows none; a face not in the list neither.
void CFontFormatToolBar::ShowFace(const ToolbarCharFormat& format) {
    if ((format.mask & ToolbarCharFormat::kMaskFace) == 0) {
        m_faceBox->setCurrentIndex(-1);
        return;
    }
    if (m_faceBox->currentText() == format.faceName)
        return;
    m_faceBox->setCurrentIndex(m_faceBox->findText(format.faceName, Qt::MatchStartsWith));
}

// A size of one point count shows it, even one the list does not offer.
void CFontFormatToolBar::ShowSize(const ToolbarCharFormat& format) {
    const bool hasSize = (format.mask & ToolbarCharFormat::kMaskSize) != 0;
    const int answered = hasSize ? format.heightTwips / kTwipsPerPoint : 0;
    if (leadingDecimal(m_sizeBox->currentText()) == answered)
        return;
    if (hasSize)
        m_sizeBox->setEditText(QString::number(answered));
    else
        m_sizeBox->setCurrentIndex(-1);
}

bool CFontFormatToolBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QToolBar::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (IsReturnKey(key)) {
        if (watched == m_faceBox)
            OnFaceSelected();
        else
            OnSizeSelected();
        m_owner.OnToolbarReturn();
        return true;
    }
    if (key == Qt::Key_Escape) {
        m_owner.OnToolbarReturn();
        return true;
    }
    return QToolBar::eventFilter(watched, event);
}
