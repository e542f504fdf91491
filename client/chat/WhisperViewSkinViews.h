#pragma once
// The three skin controls of the chat view that are whole widgets of the
// chat family or the controls library: the conversation output, the
// (hidden) participant list and the input. The skin places them like every
// other skin control; the view makes them before its skin is read and
// creates their windows when the skin is first applied.
//
// Only the chat view's own files include this; others reach the controls
// through CWhisperView::GetOutputView, GetParticipantList and GetInputEdit.

#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/WhisperMessageDisplay.h"
#include "controls/CRichEditCtrlEx.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinControlCustomCreator3.h"
#include "skin/CSkinControlCustomT.h"

struct CWhisperView::SkinViews {
    // Styles as the skin creates them: a read-only, multi-line output with
    // a vertical scroll bar that keeps its selection without focus; a list
    // in report style; a multi-line input that takes Enter.
    static constexpr unsigned kOutputStyle = 0x50200944u;
    static constexpr unsigned kParticipantListStyle = 0x50000003u;
    static constexpr unsigned kInputStyle = 0x52201044u;

    CSkinControlCustomT<COutputChatEditView, CSkinControlCustomCreator3<COutputChatEditView>>
        output;
    // Writes the messages into the output.
    WhisperMessageDisplay display{output};
    CSkinControlCustomT<CInviteUserListView, CSkinControlCustomCreator3<CInviteUserListView>>
        participants;
    CSkinControlCustomT<CRichEditCtrlEx, CSkinControlCustomCreator2<CRichEditCtrlEx>> input;
};
