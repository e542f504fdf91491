// A received note as the start of a new one: its title with "[전달]", the
// quote's header and its text below.

#include <memory>

#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CSendMessageView.h"
#include "client/messages/ForwardQuote.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "controls/CRichEditCtrlEx.h"
#include "platform/Cp949Codec.h"

namespace {
const char* const kForwardTitle = "[전달]%1";
}  // namespace

void CSendMessageView::LoadForwardMessage(const QString& path) {
    const QString existing = CMDFile::FileExists(path) ? path : CMDFile::AddMDReadMark(path);
    CRichEditCtrlEx& text = m_editor->TextControl();
    const std::unique_ptr<IMD> item(CreateMDFromFile(existing, &text));
    if (!item || !item->IsLoaded() || item->GetKind() != CMDFile::kReceiveMessage)
        return;
    const QString title = item->GetTitle();
    if (!title.isEmpty()) {
        // The title keeps to its limit however long the received one was.
        m_title.setText(platform::Cp949Codec::leftBytes(QString::fromUtf8(kForwardTitle).arg(title),
                                                        kTitleMaxBytes));
    }
    ForwardQuote::Insert(text, ForwardQuote::SenderName(*item), item->GetTimeText());
}
