// CWhisperView: sending and receiving chat messages, and pictures in the
// input. The piece chains and the display live in their own classes; this
// file ties them to the view's state.
#include <utility>

#include <QTextDocument>

#include "client/chat/CEmoticonManager.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ParticipantLabels.h"
#include "client/chat/WhisperInputPictures.h"
#include "client/chat/WhisperMessageDisplay.h"
#include "client/chat/WhisperRtfChains.h"
#include "client/chat/WhisperViewSkinViews.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"

namespace {

constexpr char kOfflineText[] = "현재 상태가 오프라인이므로 메시지를 보낼 수 없습니다.";
constexpr char kNobodyText[] = "현재 대화에 참여중인 사용자가 없습니다.";

}  // namespace

WhisperPacketSender& CWhisperView::PacketSender() {
    return m_pPacketSender != nullptr ? *m_pPacketSender : ServerWhisperPacketSender::Instance();
}

WhisperRtfChains CWhisperView::RtfChains() {
    return WhisperRtfChains(m_mapSendChain, m_csSendChain, m_mapRecvChain, PacketSender(),
                            [this](const QString& userId) { return IsParticipant(userId); });
}

void CWhisperView::ShowOfflineMessage() {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = QString::fromUtf8(kOfflineText);
    request.icon = platform::PromptIcon::Information;
    request.owner = this;
    platform::prompt().ask(request);
}

bool CWhisperView::SendJoinPackets() {
    if (m_bJoinSent)
        return true;
    const QString ownId = CMyInfo_::GetUserId();
    std::lock_guard lock(m_csUserList);
    for (const QString& userId : m_saUserList) {
        if (userId == ownId)
            continue;
        if (!PacketSender().SendWhisperJoin(userId, GetOtherParticipantsText(userId), GetChatKey()))
            return false;
    }
    // Set only once they went out: a join lost to a dropped link is sent
    // again with the next message.
    m_bJoinSent = true;
    return true;
}

void CWhisperView::SendChatMessage() {
    CRichEditCtrlEx* input = GetInputEdit();
    if (input == nullptr)
        return;
    const QString ownId = CMyInfo_::GetUserId();
    if (!input->document()->isEmpty()) {
        if (CQuarrowMessengerApp::Instance().GetLoginState() == CQuarrowMessengerApp::kLoggedOut) {
            ShowOfflineMessage();
            return;
        }
        const QByteArray rtf = input->GetRtfText();
        const QString plain = chat::PlainWireText(input->toPlainText());
        const QString chatKey = GetChatKey();
        bool sent = true;
        if (chat::TravelsAsPlainText(rtf, plain)) {
            sent = SendJoinPackets();
            const QString descriptor = input->GetFontDescriptor();
            std::lock_guard lock(m_csUserList);
            for (qsizetype at = 0; sent && at < m_saUserList.size(); ++at) {
                if (m_saUserList[at] != ownId)
                    sent = PacketSender().SendWhisper(m_saUserList[at], descriptor, plain, chatKey);
            }
        } else {
            const int number = ++m_nRtfCount;
            const QList<QByteArray> pieces = chat::SplitRtfIntoPieces(rtf);
            QStringList recipients;
            {
                std::lock_guard lock(m_csUserList);
                for (const QString& userId : m_saUserList) {
                    if (userId != ownId)
                        recipients.append(userId);
                }
            }
            WhisperRtfChains chains = RtfChains();
            chains.StoreSentMessage(number, pieces, recipients);
            sent = SendJoinPackets();
            const QString first = pieces.isEmpty() ? QString() : chat::RtfToWireText(pieces[0]);
            for (qsizetype at = 0; sent && at < recipients.size(); ++at) {
                sent = PacketSender().SendWhisperPart(
                    recipients[at], QString::fromLatin1(chat::kFirstPiecePrefix), number, 0,
                    int(pieces.size()), first, chatKey);
            }
            if (!sent)
                chains.DropSentMessage(number);
        }
        if (!sent) {
            // The server link refused the packet: the user is offline as
            // far as this message goes, and keeps what was typed.
            ShowOfflineMessage();
            return;
        }
        if (!rtf.isEmpty())
            ReceiveChatMessage(QString(), chat::RtfToWireText(rtf), QString(), 1);
    }
    input->clear();
    input->setFocus();
    m_btnSend.setEnabled(false);
    bool alone = false;
    {
        std::lock_guard lock(m_csUserList);
        alone = m_saUserList.size() == 1 && m_saUserList.front() == ownId;
    }
    if (alone)
        WriteErrorNotice(QString::fromUtf8(kNobodyText), chat::kWithNoticePrefix,
                         chat::kNoticeSeparator);
}

void CWhisperView::SendInputAndClear() {
    SendChatMessage();
}

void CWhisperView::ReceiveChatMessage(const QString& header, const QString& body,
                                      const QString& sender, int ownFlag) {
    if (m_pFrame != nullptr && !m_bFrameActive) {
        m_bFrameActive = true;
        m_pFrame->StartFlash();
    }
    const chat::ChatHeader kind = chat::ClassifyChatHeader(header);
    switch (kind.kind) {
        case chat::ChatHeaderKind::Rtf:
            DisplayMessage(QString(), body, sender, ownFlag, true);
            return;
        case chat::ChatHeaderKind::FirstPiece: {
            const std::optional<QByteArray> whole =
                RtfChains().OnFirstPiece(sender, kind.number, kind.index, kind.count,
                                         chat::RtfFromWireText(body), GetChatKey());
            if (whole)
                DisplayMessage(QString(), chat::RtfToWireText(*whole), sender, ownFlag, true);
            return;
        }
        case chat::ChatHeaderKind::PieceRequest:
            RtfChains().OnPieceRequest(sender, kind.number, body, GetChatKey());
            return;
        case chat::ChatHeaderKind::NextPiece: {
            const std::optional<QByteArray> whole = RtfChains().OnNextPiece(
                sender, kind.number, kind.index, chat::RtfFromWireText(body), GetChatKey());
            if (whole)
                DisplayMessage(QString(), chat::RtfToWireText(*whole), sender, ownFlag, true);
            return;
        }
        case chat::ChatHeaderKind::Plain:
            DisplayMessage(header, body, sender, ownFlag, false);
            return;
    }
}

void CWhisperView::DisplayMessage(const QString& header, const QString& body, const QString& sender,
                                  int ownFlag, bool isRtf) {
    WhisperDisplayMessage message;
    message.speakerId = ownFlag == 1 ? CMyInfo_::GetUserId() : sender;
    QString name;
    GetUserDetailName(ReadParticipantEntry(message.speakerId).nameText, name);
    message.speakerLabel = GetUserPresentationText(message.speakerId, name);
    message.isRtf = isRtf;
    if (isRtf)
        message.rtf = chat::RtfFromWireText(body);
    else {
        message.fontDescriptor = header;
        message.plainText = body;
    }
    WhisperDisplayState state{m_bNoticeLast, m_strLastSpeaker, m_bMarkDupPrevention,
                              m_bMarkDupElapsed, m_cfSenderText};
    const QDateTime now = platform::clock().now();
    m_views->display.Show(std::move(message), state,
                          CQuarrowMessengerApp::Instance().GetTimeMethod() != 0, now);
    StartMarkDuplicationTimer();
    if (ownFlag == 0) {
        platform::killTimer(handle(), chat::kStatusClearTimer);
        SetStatusText(chat::LastReceivedStatusText(now.time()), 1);
    }
}

void CWhisperView::StartMarkDuplicationTimer() {
    const int period = chat::MarkDuplicationPeriodMs(CDBEmulator::Instance().GetConfigurationInfo(
        QStringLiteral("USER_MARK_DUPLICATION_PREVENTION_TIME")));
    platform::setTimer(handle(), chat::kMarkDuplicationTimer, std::uint32_t(period));
    m_bMarkDupElapsed = false;
}

void CWhisperView::InsertEmoticon(const QString& emoticonKey) {
    CRichEditCtrlEx* input = GetInputEdit();
    if (input == nullptr || input->GetRichEditOle() == nullptr || !m_emoticonManager)
        return;
    if (m_emoticonManager->IsAnimatedEmoticon(emoticonKey)) {
        InsertPictureObject(m_emoticonManager->GetImagePath(emoticonKey));
    } else {
        const QImage bitmap = m_emoticonManager->GetBitmap(emoticonKey);
        if (!bitmap.isNull())
            chat::InsertStaticPicture(*input, bitmap);
    }
    CheckInputState();
    input->setFocus();
}

void CWhisperView::InsertPictureObject(const QString& path) {
    CRichEditCtrlEx* input = GetInputEdit();
    if (path.isEmpty() || input == nullptr)
        return;
    chat::InsertAnimatedPicture(*input, path);
    update();
}
