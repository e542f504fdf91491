#pragma once
// Tells that a listed user logged in, or that a phone call from a user
// arrived, with the user's picture beside the text: the cached picture at
// once, a fresh one from the picture server when it arrives. A click on a
// call notice brings up the phone console when it runs (and only lets the
// popup go when it does not); on a login notice it opens a chat with the
// user. It fades after the user's display time.
// Threads: the user-interface thread only.

#include <QImage>

#include "client/popups/CClickablePopupWnd.h"

class CUserPictureAgent;

class CLoginPopupWnd final : public CClickablePopupWnd {
public:
    static constexpr int kKindIndex = kLoginKindIndex;
    // The phone console's window, as that program lists it.
    static constexpr const char* kPhoneConsoleTitle = "Ondrel Agent";
    // The words that make a notice one of a phone call.
    static constexpr const char* kPhoneCallMark = "전화입니다.";

    CLoginPopupWnd(PopupWndHost& host, PopupKindActions* actions, CUserPictureAgent& pictures,
                   QString text, QString userId, int slotIndex, QPoint finalPosition, Areas areas,
                   QRect pictureArea);
    ~CLoginPopupWnd() override;

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What it shows, for checks.
    QString UserId() const { return m_strUserId; }
    QString PicturePath() const { return m_strPicturePath; }
    QRect PictureArea() const { return m_pictureArea; }
    // Where the picture is drawn; empty while none is shown.
    QRect PictureRect() const;

protected:
    void CreateControls() override;
    bool OnStatusTextClick() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadPicture(const QString& path);
    void ShowPhoneConsole(PopupKindActions& actions) const;

    CUserPictureAgent& m_pictures;
    QString m_strUserId;
    int m_nPictureRequestId = 0;
    QRect m_pictureArea;
    QImage m_picture;
    QString m_strPicturePath;
    QSize m_pictureSize;
};
