#pragma once
// The client's own values in the user's registry store, under the key
// "SOFTWARE\\Tessaly" of the current user ("Day", "Number",
// "RecentlyUserId", "ServerList"). Every value is a text.
// Stateless; thread-safe as far as the registry store is.

#include <QString>

class CRegistry {
public:
    virtual ~CRegistry() = default;

    // The value's text; "" when the value is absent, empty or unreadable.
    static QString GetValue(const QString& name);
    // Writes the text; false when the store could not be written.
    static bool SetValue(const QString& name, const QString& text);
};
