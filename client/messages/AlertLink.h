#pragma once
// What the link of an alert asks for, read from its text:
// - "<PORT>7001</PORT>data": hand `data` to a program listening on this
//   computer at that port;
// - "<S_INFO>k:w:h</S_INFO>address": a browser window of w by h for the
//   address, without bars when k is "0"; with other than three parts, a
//   browser window of the screen's size;
// - anything else: the text is an address for a browser window of the
//   screen's size.
// Only http and https addresses (with a host) are ever opened; a local-port
// link needs a port from 1 to 65535, its closing tag and some data. A link
// that meets none of that cannot be followed (its button stays hidden).
//
// A pure function; thread-safe.

#include <QString>

struct AlertLink {
    enum class Form {
        kNone,           // nothing to follow
        kLocalPort,      // port and data
        kFixedBrowser,   // address, width and height, bar-less and fixed
        kSizedBrowser,   // address, width and height, a normal browser window
        kScreenBrowser,  // address, a normal browser window of the screen's size
    };

    Form form = Form::kNone;
    int port = 0;
    QString data;
    QString address;
    int width = 0;
    int height = 0;

    bool CanFollow() const { return form != Form::kNone; }
};

AlertLink ParseAlertLink(const QString& link);

// True for an absolute http or https address with a host.
bool IsBrowsableAddress(const QString& address);
