#pragma once
// What the received-note and received-file windows' frames share: a
// skinned frame holding one CRecvItemView over an item's data file. It
// opens minimised and unactivated and asks for the user's attention
// (CReceivedItemFrameWnd) until the first touch: a key or a left or right
// mouse button inside it, or its activation while shown and not minimised.
// The first touch closes the progress popup that opened it and sends the
// read receipt (CRecvItemView::ConfirmRead), once. It keeps its place in
// its settings section under its four keys (prefix + "_LEFT", "_TOP",
// "_RIGHT", "_BOTTOM"), is titled by its configured caption when one is set,
// and re-skins on UM_SKIN_CHANGED.
//
// Created with new; it deletes itself once closed. User-interface thread
// only.

#include <QString>

#include "client/messages/CReceivedItemFrameWnd.h"
#include "platform/WindowHandle.h"

class CRecvItemView;

class CRecvItemFrameWnd : public CReceivedItemFrameWnd {
public:
    static constexpr std::uintptr_t kFlashTimer = FrameAttention::kFlashTimer;
    static constexpr std::uint32_t kFlashPeriodMs = FrameAttention::kFlashPeriodMs;

    struct Place {
        const char* section;
        const char* keyPrefix;
    };

    bool IsUnread() const { return m_nUnread != 0; }

    // Makes `frame`'s window, skins it with the configured skin, puts it
    // where it last closed (centred when that place is out of sight) and
    // shows it minimised without taking the focus. Null when it could not be
    // made (the frame is deleted) or skinned (the half-made window closes
    // itself); a skin that fails is told in the skin box, or, when
    // `skinError` is given, in it instead.
    static CRecvItemFrameWnd* OpenAsArrived(CRecvItemFrameWnd* frame, QString* skinError);

protected:
    // `popup`: the progress popup that opened the window; null for none.
    CRecvItemFrameWnd(const QString& dataFilePath, platform::WindowHandle popup,
                      const char* skinFile, const char* captionKey, Place place);

    CRecvItemView* ItemView() const;
    const QString& DataFilePath() const { return m_strDataFilePath; }

    void DestroyView() override;
    void OnFirstTouch() override;

private:
    QString Key(const char* name) const;
    void ShowMinimisedWhereItLastClosed();

    int m_nUnread = 1;
    QString m_strDataFilePath;
    platform::WindowHandle m_hPopupWnd;
    Place m_place;
};

// OpenAsArrived for a frame of a derived kind.
template <typename Frame>
Frame* OpenReceivedItemWindow(Frame* frame, QString* skinError) {
    return static_cast<Frame*>(CRecvItemFrameWnd::OpenAsArrived(frame, skinError));
}
