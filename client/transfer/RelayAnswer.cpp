#include "client/transfer/RelayAnswer.h"

#include "client/transfer/TransferNumber.h"

std::optional<quint64> RelayAnswer::WelcomeNumber(const QStringList& fields) {
    if (fields.size() < 2 || fields[0] != QLatin1String("welcome"))
        return std::nullopt;
    return TransferNumber::Unsigned64(fields[1]);
}

std::optional<quint64> RelayAnswer::AttachmentSize(const QStringList& fields) {
    if (fields.size() < 3 || fields[0] != QLatin1String("ready"))
        return std::nullopt;
    return TransferNumber::Unsigned64(fields[2]);
}

bool RelayAnswer::IsOk(const QStringList& fields) {
    return !fields.isEmpty() && fields[0] == QLatin1String("ok");
}
