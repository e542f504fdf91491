// Feeds a chat view the in-chat file ends ("TFOW_Exit") that peers send:
// the kind, number and sequence field split and read as the main view reads
// it, the reason field as it came, with a registry holding files offered to
// two participants and files offered by them. Nothing may crash; a packet
// ends only files exchanged with its sender, never another participant's,
// and nothing of a user outside the chat; a file that has ended never comes back.
//
// Input: packets separated by 0x1E, each "sender 0x1F parts 0x1F reason";
// the sender is picked by the first byte of its field (two participants,
// one user outside the chat).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QStringList>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/ITFOWCtrl.h"
#include "core/CMyInfo_.h"
#include "core/CUtil.h"
#include "core/LeadingDecimal.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Cp949Codec.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// A control that only takes the sequences of the files it shows.
class CheckingControl final : public ITFOWCtrl {
public:
    explicit CheckingControl(std::vector<int> sequences) : sequences_(std::move(sequences)) {}
    void Initialize(const QString&, int, const QString&) override {}
    void StartTransmission(int sequence) override { checkSequence(sequence); }
    void UpdateTransmission(int sequence, int) override { checkSequence(sequence); }
    void TransmissionCompleted(int sequence, int) override { checkSequence(sequence); }
    void Update(int sequence, const QString&) override { checkSequence(sequence); }

private:
    void checkSequence(int sequence) const {
        for (int known : sequences_) {
            if (known == sequence)
                return;
        }
        check(false);
    }
    std::vector<int> sequences_;
};

const QString kOwnId = QStringLiteral("me");
const QStringList kSenders = {QStringLiteral("kim"), QStringLiteral("lee"),
                              QStringLiteral("stranger")};

struct File {
    QString peer;
    bool sending = true;
    int number = 0;
    int sequence = 0;
};

// Two offers of two files each way with kim and lee; numbers and sequences
// of both directions overlap, as they do between two chat views.
std::vector<File> Populate(CWhisperView& view) {
    CTFOWAgent& registry = view.GetTfowAgent();
    COutputChatEditView& output = *view.GetOutputView();
    std::vector<File> files;
    int sequence = 0;
    for (const QString& peer : {QStringLiteral("kim"), QStringLiteral("lee")}) {
        for (bool sending : {true, false}) {
            const int batch = registry.NewBatchId();
            for (int i = 0; i < 2; ++i) {
                ++sequence;
                output.InsertText(sending ? QStringLiteral("a.bin  취소 \n")
                                          : QStringLiteral("b.bin  취소 \n"));
                const int end = int(output.document()->characterCount() - 1);
                const int link =
                    view.AddLinks(sending ? chat::kLinkOfferedFile : chat::kLinkReceivingFile, peer,
                                  end - 1, -1, chat::kWordCancel);
                File file{peer, sending, sending ? link : sequence, sequence};
                auto control = std::make_shared<CheckingControl>(std::vector<int>{sequence});
                registry.AddTransfer(batch, peer, file.number, sending ? -1 : link,
                                     QStringLiteral("/nowhere/"), QStringLiteral("f.bin"), 10,
                                     sequence, !sending, control);
                if (i == 0 && !sending)
                    registry.StampWaiting(peer, link);
                files.push_back(file);
            }
        }
    }
    return files;
}

bool IsActive(CTFOWAgent& registry, const File& file) {
    _tagTFOWFileData entry;
    return registry.GetTransfer3(file.sending ? TfowRole::Sending : TfowRole::Receiving, file.peer,
                                 file.number, file.sequence, entry);
}

}  // namespace

// The application lives to the end, so fontconfig's caches behind Qt's font
// database are still held at exit; they are not leaks of the chat.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::OffscreenApplication();
    CMyInfo_::SetUserId(kOwnId);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    CWhisperView view({kOwnId, QStringLiteral("kim"), QStringLiteral("lee")}, nullptr);
    const std::vector<File> files = Populate(view);
    CTFOWAgent& registry = view.GetTfowAgent();

    for (const QByteArray& packet : input.split('\x1e')) {
        const QList<QByteArray> fields = packet.split('\x1f');
        const QByteArray who = fields.value(0);
        const QString sender = kSenders[who.isEmpty() ? 0 : quint8(who[0]) % kSenders.size()];
        const QString partsText = platform::Cp949Codec::decode(fields.value(1));
        const QString reason = platform::Cp949Codec::decode(fields.value(2));
        QStringList parts;
        CUtil::SplitString(partsText, QStringLiteral("::"), parts, true);
        if (parts.size() < 3)
            continue;

        std::vector<bool> activeBefore;
        for (const File& file : files)
            activeBefore.push_back(IsActive(registry, file));
        view.EndTfowTransfers(sender, kOwnId, leadingDecimal(parts[0]), leadingDecimal(parts[1]),
                              {leadingDecimal(parts[2])}, reason);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool active = IsActive(registry, files[i]);
            check(!active || activeBefore[i]);  // nothing comes back
            if (files[i].peer != sender)
                check(active == activeBefore[i]);
        }
    }
    return 0;
}
