#pragma once
// The numbers a sending client reads from the relay server's answers.
// Thread-safe (no state).
#include <optional>

#include <QStringList>
#include <QtGlobal>

class RelayAnswer {
public:
    // The relay number of "welcome"; the packet needs both fields.
    [[nodiscard]] static std::optional<quint64> WelcomeNumber(const QStringList& fields);
    // The attachment size of "ready" with two more fields (the first of them
    // is not used).
    [[nodiscard]] static std::optional<quint64> AttachmentSize(const QStringList& fields);
    // True for "ok", with or without its byte count.
    [[nodiscard]] static bool IsOk(const QStringList& fields);
};
