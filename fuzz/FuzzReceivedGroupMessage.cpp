// Loads arbitrary bytes as a received group message's data file into what
// the received group-message window shows: the view's load step on the
// file, which fills the labels, the body and the attachment list. The
// attachment list read from the file lies inside it, every name the list
// shows is a plain name (no folder part, no control character, never "."
// or ".."), and a row counts as downloaded only with a path directly inside
// the message's own download folder.
#include <cstddef>
#include <cstdint>

#include <QDir>

#include "client/messages/CGroupMessageFileListCtrl.h"
#include "client/messages/CRecvGroupMessageView.h"
#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/PlainName.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::Check;
using fuzzsupport::IsPlainName;

// The application lives to the end, so fontconfig's caches behind Qt's font
// database are still held at exit; they are not leaks of the window's parts.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::OffscreenApplication();
    static const bool configured = [] {
        const QString config =
            QDir(fuzzsupport::RunFolder()).filePath(QStringLiteral("Messenger.Config"));
        CEnviromentInfo_::SetConfigFilePath(config);
        return CIniWriter(config).WriteString(QStringLiteral("MessengerAppInfo"),
                                              QStringLiteral("DEFAULT_MD_PATH"),
                                              fuzzsupport::RunFolder() + QStringLiteral("/md/"));
    }();
    Check(configured);
    const QString path = fuzzsupport::WriteInput(data, size, "message.rgb");
    CReceiveGroupMessageMD message(path);
    if (message.IsLoaded()) {
        qint64 offset = 0;
        qint64 length = 0;
        message.GetPayloadRange(offset, length);
        Check(offset >= CMDFile::kHeaderLength && length >= 0 &&
              offset <= static_cast<qint64>(size) - length);
    }
    CRecvGroupMessageView view(path);
    const bool shown = view.LoadMessageData();
    CGroupMessageFileListCtrl& list = view.FileList();
    if (!shown)
        return 0;
    Check(message.IsLoaded());
    const QString downloads =
        CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("temp"), QString()) +
        PlainName(message.GetMessageKey());
    for (int index = 0; index < list.topLevelItemCount(); ++index) {
        const QTreeWidgetItem& row = *list.topLevelItem(index);
        Check(IsPlainName(row.text(CFileListCtrl::kName)));
        const QString local = row.text(CFileListCtrl::kPath);
        Check(local.isEmpty() || ReceivedFileNames::LiesDirectlyInside(downloads, local));
    }
    return 0;
}
