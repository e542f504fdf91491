#pragma once
// The client's own chat frames, made by the client's factory and kept in
// sight as they are made, so that a chat test or the second client can
// reach the chat windows the main view opened.
// User-interface thread only.

#include <memory>

#include <QList>
#include <QPointer>
#include <QStringList>

#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"

namespace chatpeer {

class TrackedWhisperFrames final : public WhisperFrameFactory {
public:
    std::unique_ptr<WhisperFrame> CreateFrame(const QStringList& participants,
                                              bool hidden) override {
        std::unique_ptr<WhisperFrame> frame = m_factory.CreateFrame(participants, hidden);
        if (auto* chat = dynamic_cast<CWhisperFrameWnd*>(frame.get()))
            m_frames.append(chat);
        return frame;
    }

    // The newest chat whose view and output are made, or null.
    CWhisperFrameWnd* Newest() const {
        for (qsizetype at = m_frames.size() - 1; at >= 0; --at) {
            const QPointer<CWhisperFrameWnd>& chat = m_frames[at];
            if (chat && chat->GetView() && chat->GetView()->GetOutputView())
                return chat;
        }
        return nullptr;
    }
    CWhisperView* NewestView() const {
        CWhisperFrameWnd* chat = Newest();
        return chat ? chat->GetView() : nullptr;
    }

    // Closes every chat still open, as the user would.
    void CloseAll() {
        for (const QPointer<CWhisperFrameWnd>& chat : m_frames) {
            if (chat)
                chat->close();
        }
    }

private:
    CWhisperFrameFactory m_factory;
    QList<QPointer<CWhisperFrameWnd>> m_frames;
};

}  // namespace chatpeer
