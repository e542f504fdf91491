#include "client/chat/ChatPrintJob.h"

#include <memory>

#include <QFile>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "platform/Prompt.h"

QString ChatPrintJob::TemporaryPath(const QString& folder, quint64 seconds, int sequence) {
    return CMDFile::MakeMDFileName(folder, seconds, sequence,
                                   CMDFile::ExtensionOfKind(CMDFile::kWhisperBackup));
}

ChatPrintJob::Outcome ChatPrintJob::Run(const QString& path, const QString& appName,
                                        const BackupWriter& writeBackup, QObject* owner) {
    const Outcome outcome = WriteReadPrint(path, appName, writeBackup);
    // The file holds the conversation; it must not stay in the temporary
    // folder, whether it could be read or not.
    QFile::remove(path);
    if (outcome != Outcome::Printed) {
        platform::PromptRequest request;
        request.caption = appName;
        request.text = FailureText(outcome);
        request.icon = platform::PromptIcon::Error;
        request.owner = owner;
        platform::prompt().ask(request);
    }
    return outcome;
}

ChatPrintJob::Outcome ChatPrintJob::WriteReadPrint(const QString& path, const QString& appName,
                                                   const BackupWriter& writeBackup) {
    if (!writeBackup(path))
        return Outcome::NotWritten;
    const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    if (!item || !item->IsLoaded() || item->GetKind() != CMDFile::kWhisperBackup)
        return Outcome::NotRead;
    CTextStreamPrinter printer(appName);
    return item->Print(&printer) ? Outcome::Printed : Outcome::NotPrinted;
}

QString ChatPrintJob::FailureText(Outcome outcome) {
    switch (outcome) {
        case Outcome::NotWritten:
            return QString::fromUtf8(kNotWrittenText);
        case Outcome::NotRead:
            return QString::fromUtf8(kNotReadText);
        case Outcome::NotPrinted:
            return QString::fromUtf8(kNotPrintedText);
        case Outcome::Printed:
            break;
    }
    return QString();
}
