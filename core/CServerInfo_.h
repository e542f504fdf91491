#pragma once
// Addresses and ports of the servers the client talks to: the messenger
// server (set by start-up and the login view) and the relay, peer-to-peer,
// media, remote-control, phone and SMS services the server names at the end
// of the login. All texts are empty and all numbers 0 until set; nothing is
// validated or stored here.
//
// Thread-safe: written on the user-interface thread, read from any thread;
// one lock guards every value, so a reader never sees a half-written text.

#include <QString>

class CServerInfo_ {
public:
    CServerInfo_() = delete;

    static QString GetServerAddress();
    static void SetServerAddress(const QString& address);
    static int GetServerPort();
    static void SetServerPort(int port);

    static QString GetRelayAddress();
    static void SetRelayAddress(const QString& address);
    static int GetRelayPort();
    static void SetRelayPort(int port);

    static int GetP2PPort();
    static void SetP2PPort(int port);
    static int GetV2ChatPort();
    static void SetV2ChatPort(int port);

    static QString GetVdoAddress();
    static void SetVdoAddress(const QString& address);
    static int GetVdoPort();
    static void SetVdoPort(int port);
    static int GetVideoChatPort();
    static void SetVideoChatPort(int port);

    static int GetRemoteControlPort();
    static void SetRemoteControlPort(int port);

    static QString GetPhoneServiceAddress();
    static void SetPhoneServiceAddress(const QString& address);
    static int GetPhoneServicePort();
    static void SetPhoneServicePort(int port);
    static QString GetPhoneServiceUcAddress();
    static void SetPhoneServiceUcAddress(const QString& address);
    static int GetPhoneServiceUcPort();
    static void SetPhoneServiceUcPort(int port);

    static QString GetSmsAddress();
    static void SetSmsAddress(const QString& address);
    static int GetSmsPort();
    static void SetSmsPort(int port);
    static QString GetSmsFolder();
    static void SetSmsFolder(const QString& folder);
};
