#pragma once
// The form POST that fetches the update list.
// Stateless; thread-safe.

#include <QString>

class CWebPage {
public:
    // POSTs formData (after the address's query) to url and gives the reply's
    // non-empty lines, each followed by CR LF. True only for status 200 with
    // the reply read. `encode` is carried along and changes nothing.
    static bool Post(const QString& url, const QString& formData, QString& reply,
                     const QString& encode, int connectTimeoutMs);
};
