#pragma once
// The list of files attached to an outgoing note, file item or group
// message. Files come from the open-file dialog (context menu, Ctrl+I or
// the owner's own button), from files and folders dropped on the list, and
// from paths the owner passes in; each passes the same checks, in this
// order, before it becomes a row: the owner is not sending, the path is a
// file (a folder is accepted and adds nothing), it is not empty, it can be
// read, it keeps within the server's MAX_FILE megabytes alone and with the
// rows before it, and its path is not listed yet (compared exactly). A
// refused file is reported in one box and the next one is tried. While the
// owner is sending the list takes no change at all.
//
// A dropped folder stands for the regular files below it, gathered as
// every drop target gathers them (platform::FolderWalk: no symbolic link
// followed).
//
// Sizes are 64 bits throughout, the total included; refusing a total the
// wire cannot carry is the sender's, when it sends.
//
// The list is a member of its owner and never deletes itself.
// User-interface thread only.

#include <cstdint>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include "client/messages/AttachmentOwner.h"
#include "client/messages/FileListModel.h"
#include "controls/CSystemImageList.h"
#include "controls/menu/MenuItemList.h"

class CFileListView : public QTreeView {
public:
    static constexpr int kAddFileCommand = 32818;
    static constexpr int kDeleteFileCommand = 32819;
    static constexpr const char* kWindowText = "FileList";

    explicit CFileListView(QWidget* parent = nullptr);
    ~CFileListView() override;

    // The owner, recorded by the file sending view, the note composition
    // view or the group-message composition view (each sets its own).
    void SetSendFileView(AttachmentOwner* owner) { m_sendFileView = owner; }
    void SetSendMessageView(AttachmentOwner* owner) { m_sendMessageView = owner; }
    void SetSendGroupMessageView(AttachmentOwner* owner) { m_sendGroupMessageView = owner; }
    // True when a recorded owner is sending (asked in the order file view,
    // note view, group-message view).
    bool IsTransferring() const;

    // Columns, full-row selection, the file-type icons and the window text
    // "FileList". Owners call it once their skin is set up.
    void InitColumns();

    // The checks above; true when the file was added or the path is a
    // folder, else false with the reason in errorText.
    bool AddFile(const QString& path, QString& errorText);
    // The bytes of every row.
    std::uint64_t GetTotalSize() const { return m_model.TotalSize(); }

    // The open-file dialog; each chosen file is added or its refusal shown.
    void AddFilesByDialog();
    // Removes every selected row.
    void DeleteSelectedFiles();
    // Adds the dropped paths, a folder as the files below it; every file
    // that cannot be read or is refused gets its box.
    void DropFiles(const QStringList& droppedPaths);

    // The rows as the owners read them when they build the outgoing item.
    int GetFileCount() const { return m_model.Count(); }
    QString GetFilePath(int row) const { return m_model.At(row).path; }
    std::uint64_t GetFileSize(int row) const { return m_model.At(row).size; }
    QStringList GetFilePaths() const;
    const FileListModel& Model() const { return m_model; }

    // The context menu as it would open now: add, and delete (greyed
    // without a selected row).
    MenuItems ContextMenuItems() const;
    // The menu's and the keys' commands: nothing while the owner sends.
    void OnAddFile();
    void OnDeleteFile();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class ReadCheck { Open, DoneByCaller };

    bool AddCheckedFile(const QString& path, QString& errorText, ReadCheck readCheck);
    bool KeepsWithinSizeLimit(std::uint64_t size, const QString& fileName,
                              QString& errorText) const;
    int IconIndexOf(const QString& path, const QString& fileName);
    void ShowRefusal(const QString& text);
    void OfferDroppedFile(const QString& path);

    FileListModel m_model;
    CSystemImageList m_images;
    // The icon of each extension met, asked for once.
    QHash<QString, int> m_iconByExtension;
    AttachmentOwner* m_sendFileView = nullptr;
    AttachmentOwner* m_sendMessageView = nullptr;
    AttachmentOwner* m_sendGroupMessageView = nullptr;
};
