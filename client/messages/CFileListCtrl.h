#pragma once
// The list of the files of a stored item (a received note's attachments, a
// received file transfer's files, a group message's attachments) with the
// three things the user does with the selected rows: run them, save them
// where the user chooses, and copy them out for forwarding. Whatever a row
// names is copied by the save dialog (CFileSaveDlg) from its source: a
// stretch of the item's data file, or a file of its own.
//
// The sender chose the names: a row shows and copies under the plain name
// (received_files::PlainFileName), copies into a folder stay inside it and
// take free names there, and a copy is opened only through the desktop's
// opener, without an executable bit, after a question for a type the
// desktop would run.
//
// Boxes go through platform::prompt(); the file and folder choosers are the
// standard ones unless a test installs its own (SetFileDialogs).
//
// User-interface thread only; the copies run on the save dialog's worker
// while the dialog is modal, and the list is not touched until it has ended.

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QTreeWidget>
#include <QtGlobal>

#include "client/transfer/archive/FileSaveItem.h"
#include "controls/CSystemImageList.h"

class CFileListCtrl : public QTreeWidget {
public:
    enum Column { kName, kBytes, kSize, kPath, kConverted, kStoredBytes, kColumnCount };

    struct FileDialogs {
        // A path to save one file to, proposing `name`; none when cancelled.
        std::function<std::optional<QString>(QWidget* owner, const QString& name)> chooseSavePath;
        // A folder for several files; none when cancelled.
        std::function<std::optional<QString>(QWidget* owner, const QString& title)> chooseFolder;
    };

    explicit CFileListCtrl(QWidget* parent = nullptr);
    ~CFileListCtrl() override;

    // Removes every row and column, then sets up the columns.
    virtual void InitColumns();
    // Appends a row for `path` (its plain name in column 0).
    virtual void AddFile(const QString& path, bool converted, quint64 size, quint64 storedSize,
                         qint64 itemData);
    virtual bool Execute();
    virtual bool SaveAs(bool quiet, QWidget* dialogParent);
    virtual bool SelectAllAndForward(QString& fileList);
    virtual bool Forward(QString& fileList);
    // The copy requests of the selected rows into `folder`. A name another
    // row of the batch took gets the next free "(n)" form; with `freeNames`
    // so does a name a file there has.
    virtual void CollectSelected(const QString& folder, QList<FileSaveItem>& items,
                                 bool freeNames);

    // Called by the window that loads the item, before the rows are added.
    void SetSource(int kind, const QString& dataFilePath);
    int GetKind() const { return m_nKind; }
    QString GetDataFilePath() const { return m_strDataFilePath; }

    void SelectAll();
    bool HasSelection() const;

    void SetFileDialogs(FileDialogs dialogs);
    // The standard choosers.
    static FileDialogs StandardFileDialogs();

    // The display size of column 2.
    static QString DisplaySize(quint64 bytes);

private:
    bool HasOwnFiles() const;
    void Preselect();
    FileSaveItem RequestOf(const QTreeWidgetItem& row, const QString& target);
    bool SourcesExist(const QList<FileSaveItem>& items) const;
    bool CopyAll(const QList<FileSaveItem>& items, QWidget* parent, QString* resultText = nullptr);
    void OpenCopies(const QList<FileSaveItem>& items) const;
    bool AskToOpen(const QString& path, const QString& typeName) const;
    QString TempFolder() const;

    int m_nKind = 3;
    QString m_strDataFilePath;
    CSystemImageList m_systemImageList;
    FileDialogs m_dialogs;
};
