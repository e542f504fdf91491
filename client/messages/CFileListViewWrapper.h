#pragma once
// The attached-file list of the note composition window: a plain view
// that draws a skinned header strip ("FileListViewWrapper.xml": five
// pictures over a height the skin gives, none when it gives none) above
// the list, which fills the rest of the view.
//
// A member of its owner, as its list is its own member; neither deletes
// itself. User-interface thread only.

#include <array>

#include <QString>
#include <QWidget>

#include "client/messages/CFileListView.h"
#include "skin/CSkinManager.h"
#include "skin/CSkinPictureObj.h"

class CFileListViewWrapper : public QWidget {
public:
    static constexpr int kListControlId = 21104;
    static constexpr const char* kSkinFileName = "FileListViewWrapper.xml";

    explicit CFileListViewWrapper(QWidget* parent = nullptr);
    ~CFileListViewWrapper() override;

    CFileListView* GetFileListView() { return &m_list; }

    // Reads the header from `manager`, or from the skin's own file when
    // none is given; false with the skin library's text when that file
    // cannot be read. With noUpdate the header is read but not yet shown.
    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool noUpdate);
    bool IsSkinReady() const { return m_bSkinReady; }
    int GetHeaderHeight() const { return m_headerHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The header's pictures and height; a picture that is missing is left
    // out, a missing height means no header.
    void ReadSkinViewWndInfo(const CSkinManager& manager);
    void PlaceList();

    CFileListView m_list;
    int m_headerHeight = 0;
    // Drawn in this order: left, right, middle, text, text icon.
    std::array<CSkinPictureObj, 5> m_headerPictures;
    bool m_bSkinReady = false;
};
