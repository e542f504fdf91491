#pragma once
// The formatting bar above the note editor: a sorted list of the font faces
// installed here, an editable box of sizes in points, and buttons for bold,
// italic, underline, the three alignments and the text colour. It speaks to
// its owner (the editor view) only: the buttons as commands, the two boxes
// as notifications carrying a character format (apply one, read the
// selection's, back to the text), as the rich edit's toolbar interface has
// them. A face or size chosen is written at once to "WhisperFontInfo", so
// the next note and the next chat start with it.
//
// User-interface thread only. The owner is not owned and outlives the bar.

#include <optional>

#include <QString>
#include <QToolBar>

#include "controls/RichEditFormatCommands.h"

class QAction;
class QComboBox;

class FormatToolbarOwner {
public:
    virtual ~FormatToolbarOwner() = default;
    // kToolbarApplyCharFormat or kToolbarGetCharFormat; false when the
    // owner did not answer.
    virtual bool OnToolbarNotify(int code, ToolbarCharFormat& format) = 0;
    // Enter or Escape in a box: the keyboard focus goes back to the text.
    virtual void OnToolbarReturn() = 0;
    virtual void OnToolbarCommand(int command) = 0;
    virtual std::optional<int> ToolbarCheckState(int command) const = 0;
};

class CFontFormatToolBar : public QToolBar {
public:
    static constexpr int kToolbarId = RichEditFormatCommands::kFormatToolbarId;
    static constexpr int kFaceBoxId = 32814;
    static constexpr int kSizeBoxId = 32815;
    static constexpr int kSizeTextLimit = 4;

    explicit CFontFormatToolBar(FormatToolbarOwner& owner, QWidget* parent = nullptr);
    ~CFontFormatToolBar() override;

    // The settings file the face and size are written to (the client's
    // when empty).
    void SetConfigFilePath(const QString& path) { m_strConfigPath = path; }

    QComboBox& FaceBox() const { return *m_faceBox; }
    QComboBox& SizeBox() const { return *m_sizeBox; }
    QAction* CommandAction(int command) const;

    void OnFaceSelected();
    void OnSizeSelected();
    // Shows the selection's face, size and effects, unless the user is
    // choosing in one of the boxes.
    void OnUpdateCmdUI();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddCommand(int command, const QString& text, bool checkable);
    void WriteFontSetting(const char* key, const QString& value) const;
    bool IsInsideBox(const QComboBox& box) const;
    void ShowFace(const ToolbarCharFormat& format);
    void ShowSize(const ToolbarCharFormat& format);

    FormatToolbarOwner& m_owner;
    QComboBox* m_faceBox;
    QComboBox* m_sizeBox;
    QString m_strConfigPath;
};
