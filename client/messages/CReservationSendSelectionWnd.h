#pragma once
// The small drop-down window, below the reservation link of the note
// composition window and the file sending window, in which the user chooses
// between sending now and sending at a reserved date and time
// ("ReservationSendSelection.xml": an explanation line, two radio buttons,
// a date picker and lists of the hours and of the minutes in steps of five).
//
// It opens preset to the owner's reservation, or to now plus five minutes
// when there is none, and writes the choice into the owner's two variables
// as soon as it loses activation to anything but its own calendar: the
// reserved flag, and the time in seconds since 1970 (UTC), the chosen local
// date, hour and minute with 0 seconds, or now when sending now. Then it
// posts UM_RESERVATION_CHANGED to the owner and closes. There is no cancel:
// every deactivation commits. Times come from the platform clock.
//
// The window owns itself: made with new, it deletes itself once closed
// (hold it in a QPointer). The owner keeps both variables alive while its
// own window lives; once that window is gone a deactivation writes nothing
// and only closes. User-interface thread only.

#include <cstdint>

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QPointer>
#include <QRect>

#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"
#include "skin/CJSkinFrameWnd.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinRadioButton.h"
#include "skin/CSkinStatic.h"

// Posted to the owner once the reserved flag and time are written; both
// parameters 0.
inline constexpr std::uint32_t UM_RESERVATION_CHANGED = platform::WM_USER + 728;

class CReservationSendSelectionWnd : public CJSkinFrameWnd {
public:
    static constexpr int kNoteKind = 2;
    static constexpr int kFileKind = 4;
    static constexpr int kSendNowCommand = 21074;
    static constexpr int kReserveCommand = 21075;
    static constexpr int kDateControlId = 21077;
    static constexpr int kHourControlId = 21077;
    static constexpr int kMinuteControlId = 21078;
    static constexpr const char* kSkinFileName = "ReservationSendSelection.xml";

    // kind 2 for a note, any other (the file sending window's 4) for a file.
    CReservationSendSelectionWnd(int kind, bool* reserved, std::int64_t* reservedTime,
                                 platform::WindowHandle owner);
    ~CReservationSendSelectionWnd() override;

    // How the owners open it: made, skinned with SKIN_NAME, placed below
    // `link` (its rectangle on the screen) at the cursor's x, shown. A skin
    // that fails is reported in the skin box and the window closes itself;
    // null then.
    static QPointer<CReservationSendSelectionWnd> Open(int kind, bool* reserved,
                                                       std::int64_t* reservedTime,
                                                       platform::WindowHandle owner,
                                                       const QRect& link, QWidget* boxOwner);
    // Top edge at the link's bottom; left edge at the cursor's x, or where
    // the window ends at the screen's right edge when it would reach it.
    static QPoint PlaceBelowLink(const QRect& link, int cursorX, QSize window, int screenWidth);

    // What the controls show, for the owner's tests and for the commit.
    bool IsReserveChosen() const;
    QDate ShownDate() const { return m_date.date(); }
    int ShownHour() const { return m_hour.currentIndex(); }
    int ShownMinute() const { return m_minute.currentIndex() * 5; }
    CSkinStatic& InfoText() { return m_info; }
    CSkinRadioButton& SendNowButton() { return m_sendNow; }
    CSkinRadioButton& ReserveButton() { return m_reserve; }
    QDateEdit& DatePicker() { return m_date; }
    QComboBox& HourList() { return m_hour; }
    QComboBox& MinuteList() { return m_minute; }

protected:
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    bool InitializeSkinView(const QString& skinName, QString& errorText,
                            const CSkinManager* manager) override;
    void OnSkinInitialUpdate() override;
    void SkinControlAdjustPosition() override;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool SetSkinControls(const CSkinManager& manager, QString& errorText);
    void SetTexts();
    void FillLists();
    void ShowChoice();
    void EnableTimeControls(bool enabled);
    void Commit();

    const int m_kind;
    bool* const m_reserved;
    std::int64_t* const m_reservedTime;
    const platform::WindowHandle m_owner;
    bool m_committed = false;
    QFont m_font;
    CSkinStatic m_info;
    CSkinRadioButton m_sendNow;
    CSkinRadioButton m_reserve;
    CSkinControlCustomT<QDateEdit> m_date;
    CSkinControlCustomT<QComboBox> m_hour;
    CSkinControlCustomT<QComboBox> m_minute;
};
