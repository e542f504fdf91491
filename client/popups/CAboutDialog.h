#pragma once
// The client's About box: a modal dialog without a caption, drawn from the
// skin file "AboutDlg.xml", with the product banner and version, the date of
// the build, the copyright notice and a legal warning. The skin's view
// "about_dlg" gives its size, its rounded window region and the band near
// its top that drags it.
//
// Threads: the user-interface thread only.

#include <QDialog>
#include <QString>

#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinManager.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinStatic.h"
#include "skin/SkinDialogShape.h"

// "UPDATE : YYYY년 MM월 DD일" from a build date "YYYY-MM-DD": the first four
// characters, the two from the sixth and the last two.
QString AboutBuildDateText(const QString& buildDate);

class CAboutDialog : public QDialog {
public:
    static constexpr const char* kSkinFileName = "AboutDlg.xml";

    explicit CAboutDialog(QWidget* parent = nullptr);

    // Runs the box until its OK or close button (or Escape) ends it.
    int DoModal();

    // The build this program comes from, as the build system gives it.
    static QString BuildVersion();
    static QString BuildDate();

    // What the box shows and how it is shaped, for checks.
    QString BannerText() const { return m_bannerText.text(); }
    QString BuildDateText() const { return m_buildDateText.text(); }
    QString CopyrightText() const { return m_copyrightText.text(); }
    QString WarningText() const { return m_warningText.text(); }
    SkinDialogRegion Region() const { return m_region; }
    SkinDragBand DragBand() const { return m_dragBand; }
    bool IsSkinApplied() const { return m_bSkinApplied; }
    // How many presses started a move of the window.
    int DragsStarted() const { return m_nDragsStarted; }

protected:
    // The set-up when the box is first shown: false (the error box shown and
    // the box closing) when the skin fails.
    virtual bool OnInitDialog();
    virtual bool ReadSkinDialogInfo(SkinDocumentPtr document, QString& errorText);
    virtual void InitDialogContents();
    virtual bool InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager, bool skipLayout);
    virtual void AdjustSkinControls();

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A press in the drag band (also one a static passes on) moves the
    // window; buttons keep their own presses.
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool SetSkinElements(const CSkinManager& manager, QString& errorText);
    void ApplyRegion();

    CSkinStatic m_bannerText;
    CSkinStatic m_buildDateText;
    CSkinStatic m_copyrightText;
    CSkinStatic m_warningText;
    CSkinBitmapButton m_okButton;
    CSkinBitmapButton m_closeButton;
    CSkinPictureObj m_topLeft;
    CSkinPictureObj m_topRight;
    CSkinPictureObj m_topMiddle;
    CSkinPictureObj m_middleLeft;
    CSkinPictureObj m_middleRight;
    CSkinPictureObj m_bottomLeft;
    CSkinPictureObj m_bottomRight;
    CSkinPictureObj m_bottomMiddle;
    CSkinPictureObj m_background;
    CSkinPictureObj m_topLogo;
    SkinDragBand m_dragBand;
    SkinDialogRegion m_region;
    bool m_bSkinApplied = false;
    bool m_bContentsInitialised = false;
    bool m_bOpened = false;
    int m_nDragsStarted = 0;
};
