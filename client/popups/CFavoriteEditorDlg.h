#pragma once
// The favourites editor: a skinned dialog (skin file "Favorite.xml") listing
// every favourite with its address, with buttons to add, delete and modify
// one. It works on an agent of its own and saves after every change;
// closing writes nothing more.
//
// Threads: the user-interface thread only.

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

#include "client/popups/CFavoriteAgent.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinManager.h"

class CFavoriteEditorDlg : public QDialog {
public:
    // Window ids of the controls.
    static constexpr int kIdClose = 1;
    static constexpr int kIdAdd = 1134;
    static constexpr int kIdDelete = 1135;
    static constexpr int kIdModify = 1132;
    static constexpr int kIdList = 1011;
    static constexpr const char* kSkinFileName = "Favorite.xml";

    explicit CFavoriteEditorDlg(QWidget* parent = nullptr);
    ~CFavoriteEditorDlg() override;

    // The editor takes nothing of the skin document beside its controls.
    virtual bool ReadSkinDialogInfo(SkinDocumentPtr document);
    virtual void InitDialogContents();
    // Opens the skin file with a manager of its own unless one is given,
    // skins the five controls and, unless told not to lay out, places them
    // (and fills the list the first time). false with the error text.
    virtual bool InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager = nullptr, bool noLayout = false);
    virtual void AdjustSkinControls();

    void FillList();
    void OnAdd();
    void OnDelete();
    void OnModify();

    QTreeWidget& List() { return m_list; }
    QPushButton& CloseButton() { return m_closeButton; }
    QPushButton& AddButton() { return m_addButton; }
    QPushButton& DeleteButton() { return m_deleteButton; }
    QPushButton& ModifyButton() { return m_modifyButton; }
    const CFavoriteAgent& Agent() const { return m_agent; }
    bool IsSkinApplied() const { return m_skinApplied; }

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void ConnectButtons();
    QTreeWidgetItem* FirstSelectedRow() const;

    CSkinControlCustomT<QPushButton> m_closeButton;
    CSkinControlCustomT<QPushButton> m_addButton;
    CSkinControlCustomT<QPushButton> m_deleteButton;
    CSkinControlCustomT<QPushButton> m_modifyButton;
    CSkinControlCustomT<QTreeWidget> m_list;
    CFavoriteAgent m_agent;
    bool m_skinApplied = false;
    bool m_contentsInitialised = false;
    bool m_opened = false;
};
