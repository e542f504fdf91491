#pragma once
// The options page "메시지": which conversations and sent items are kept,
// after how long message-data files are deleted, where the message-data
// archive lives and where files received in chats go; it also shows the
// largest file the server lets the user send. Its keys are in
// "MessengerAppInfo" of the settings file, read and written at the moment of
// use. Saving a new archive folder moves the archive there under a progress
// window that can be cancelled; the old folders go only after everything
// was copied.
//
// User-interface thread only.

#include <array>
#include <functional>
#include <optional>

#include <QString>

#include "client/popups/CConfigurationPageBase.h"
#include "client/popups/MessageArchiveMove.h"

struct DialogUnits;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CConfigurationMessagePage final : public CConfigurationPageBase {
public:
    static constexpr int kTemplateId = 474;
    // Window ids of the controls, also their object names.
    static constexpr int kIdDescription = 1127;
    static constexpr int kIdArchiveFolder = 1128;
    static constexpr int kIdFileLimit = 1190;
    static constexpr int kIdKeepChats = 1195;
    static constexpr int kIdKeepMeetingChats = 1261;
    static constexpr int kIdNoDuplicateUserMarks = 1271;
    static constexpr int kIdKeepSentNotes = 1189;
    static constexpr int kIdNoteReadConfirm = 1211;
    static constexpr int kIdKeepSentFiles = 1212;
    static constexpr int kIdFileReadConfirm = 1183;
    static constexpr int kIdRetention = 1095;
    static constexpr int kIdKeepSentGroupMessages = 1184;
    static constexpr int kIdReceivedFilesFolder = 1096;
    static constexpr int kIdDefaultArchiveFolder = 1130;
    static constexpr int kIdBrowseArchiveFolder = 1129;
    static constexpr int kIdBrowseReceivedFilesFolder = 1131;

    static constexpr int kRetentionCount = 11;
    // The page's check boxes.
    static constexpr std::size_t kFlagCount = 8;

    // Shows a folder browser owned by owner; nullopt when nothing was chosen.
    using FolderChooser =
        std::function<std::optional<QString>(QWidget* owner, const QString& title)>;

    explicit CConfigurationMessagePage(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool IsModified() const override;
    bool Save() override;

    void OnMessageConfirm();
    void OnFileConfirm();
    void OnBrowseDataFolder();
    void OnDefaultDataFolder();
    void OnBrowseReceivedFilesFolder();

    // Tests choose their folders without a browser.
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QCheckBox& CheckBox(int id) const;
    QComboBox& RetentionBox() const { return *m_retentionBox; }
    QLineEdit& ArchiveFolderEdit() const { return *m_archiveFolderEdit; }
    QLineEdit& ReceivedFilesFolderEdit() const { return *m_receivedFilesEdit; }
    QLabel& FileLimitLabel() const { return *m_fileLimitLabel; }
    QLabel& DescriptionLabel() const { return *m_descriptionLabel; }
    QPushButton& Button(int id) const;

protected:
    void AdjustLayout() override {}
    void PullControls() override;
    void PushControls() override;

private:
    void BuildControls();
    void BuildFlagBoxes(const DialogUnits& units);
    void BuildArchiveControls(const DialogUnits& units);
    void BuildReceivedFilesControls(const DialogUnits& units);
    void ShowHiddenControls();
    void LoadFileLimit();
    void ConfirmForcesKeeping(std::size_t confirmFlag, std::size_t keepFlag, int keepId);
    std::optional<QString> ChooseFolder(const QString& title);

    // Whether the shown archive folder stands for the stored value.
    bool IsArchiveFolderUnchanged(const QString& stored) const;
    void WriteValues() const;
    bool MoveArchive();
    MessageArchiveMove::Outcome CopyUnderProgress(const MessageArchiveMove& move);
    void RecordArchiveFolder(const QString& value);
    void ShowMoveError(const char* text);

    // The check boxes' values, in the order of the page's table of flags.
    std::array<bool, kFlagCount> m_flags{};
    int m_retention = 0;
    QString m_strArchiveFolderShown;
    QString m_strReceivedFilesFolder;
    // "DEFAULT_MD_PATH" as read at the initial update, and as moved to since.
    QString m_strArchiveFolderStored;

    FolderChooser m_chooseFolder;
    QComboBox* m_retentionBox = nullptr;
    QLineEdit* m_archiveFolderEdit = nullptr;
    QLineEdit* m_receivedFilesEdit = nullptr;
    QLabel* m_fileLimitLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
};
