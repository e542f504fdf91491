// Feeds the file offer a peer sends ("TFOW_Request" payload) through the
// reader of the server events and the checks the chat view makes before it
// shows a file: nothing may crash; a received name the view keeps names one
// file directly inside the save folder, and a name that may be offered
// reads back from an offer as itself with its size and sequence.
//
// Input: the payload as it comes from the server, in code page 949.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "client/chat/TfowOfferText.h"
#include "client/mainwnd/MainViewServerEvents.h"
#include "client/transfer/ReceivedFileNames.h"
#include "platform/Cp949Codec.h"

namespace {

void check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

const QString kFolder = QStringLiteral("/home/user/받은 파일/");

void checkReceivedName(const WhisperOfferedFile& file) {
    const QString path = chat::ReceivedTargetPath(kFolder, file.fileName);
    if (path.isEmpty())
        return;
    check(path == kFolder + file.fileName);
    check(ReceivedFileNames::LiesDirectlyInside(kFolder, path));
    check(!file.fileName.contains(u'/') && !file.fileName.contains(u'\\'));
    check(file.fileName != QLatin1String("..") && file.fileName != QLatin1String("."));
    // The control's description of the file splits into its three fields.
    const QStringList fields =
        chat::TfowControlPart(file.fileName, file.size, file.sequence).split(u':');
    check(fields.size() == 3 && fields[0] == file.fileName);
    check(fields[1].toULongLong() == file.size && fields[2].toInt() == file.sequence);
}

// A file offered under this name reads back as the same file.
void checkRoundTrip(const WhisperOfferedFile& file) {
    if (!chat::IsOfferableName(file.fileName))
        return;
    const QString payload =
        chat::TfowRequestPart(file.number, file.fileName, file.size, file.sequence);
    const std::vector<WhisperOfferedFile> back = MainViewServerEvents::ParseOfferedFiles(payload);
    check(back.size() == 1);
    check(back[0].number == file.number && back[0].fileName == file.fileName);
    check(back[0].size == file.size && back[0].sequence == file.sequence);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString payload = platform::Cp949Codec::decode(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const std::vector<WhisperOfferedFile> files = MainViewServerEvents::ParseOfferedFiles(payload);
    check(files.size() <= std::size_t(payload.count(u'|')) + 1);
    for (const WhisperOfferedFile& file : files) {
        checkReceivedName(file);
        checkRoundTrip(file);
    }
    return 0;
}
