#pragma once
// The client's modal options dialog "환경 설정": the page list on the left,
// one page at a time on the right under a title strip naming it, and OK,
// Apply and Cancel. The dialog saves the pages in the list's order, stopping
// at the first that refuses, and keeps Apply enabled while a page differs
// from the settings file.
//
// The list always names the four pages; a page not built into the program
// keeps its row, disabled, and is never shown, asked or saved.
//
// User-interface thread only.

#include <array>
#include <functional>

#include <QDialog>
#include <QFont>
#include <QString>

class CConfigurationPageBase;
class CGradientStatic;
class COptionPageItemListCtrl;
class QPushButton;

class CConfiguretionDlg final : public QDialog {
public:
    // Window ids of the controls, also their object names.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdApply = 1000;
    static constexpr int kIdPageList = 1110;
    static constexpr int kIdTitleStrip = 1197;

    // The pages' form numbers, in the list's order.
    static constexpr int kGeneralPage = 101;
    static constexpr int kPersonalPage = 413;
    static constexpr int kMessagePage = 474;
    static constexpr int kNotifyAndSoundPage = 391;
    static constexpr int kPageCount = 4;

    // Makes the page of a form number as a hidden child of the dialog, or
    // returns null when the program has no such page.
    using PageMaker = std::function<CConfigurationPageBase*(int templateId, QWidget* parent)>;
    static CConfigurationPageBase* MakeBuiltInPage(int templateId, QWidget* parent);

    // firstPage: the form number of the page to show first; any other
    // value, or a page the program lacks, shows the first page it has.
    explicit CConfiguretionDlg(int firstPage, QWidget* parent = nullptr);
    CConfiguretionDlg(int firstPage, const PageMaker& makePage, QWidget* parent = nullptr);

    // Saves the pages in order up to the first that refuses; true when all did.
    bool Apply();
    // OK: closes only when Apply saved every page.
    void accept() override;
    // A page reported a change: Apply follows the pages' IsModified.
    void OnPageModified();

    // The page of a list row, or null when the program lacks it.
    CConfigurationPageBase* GetPage(int row) const { return m_pages.at(row); }
    // The page showing, or null.
    CConfigurationPageBase* GetVisiblePage() const;
    COptionPageItemListCtrl& PageList() const { return *m_pageList; }
    CGradientStatic& TitleStrip() const { return *m_titleStrip; }
    QPushButton& ApplyButton() const { return *m_applyButton; }

private:
    void BuildControls();
    void OnInitDialog(int firstPage, const PageMaker& makePage);
    void CreatePages(const PageMaker& makePage);
    void SetUpTitleStrip();
    int FirstRow(int firstPage) const;
    void OnPageListItemChanged();
    void SetButtonsEnabled(bool enabled);
    void CentreOnPrimaryScreen();

    QFont m_titleFont;
    CGradientStatic* m_titleStrip = nullptr;
    COptionPageItemListCtrl* m_pageList = nullptr;
    QWidget* m_pageArea = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::array<CConfigurationPageBase*, kPageCount> m_pages{};
};
