#include "core/CServerInfo_.h"

#include "core/LockedValues.h"

namespace {

struct ServerValues {
    QString serverAddress;
    int serverPort = 0;
    QString relayAddress;
    int relayPort = 0;
    int p2pPort = 0;
    int v2ChatPort = 0;
    QString vdoAddress;
    int vdoPort = 0;
    int videoChatPort = 0;
    int remoteControlPort = 0;
    QString phoneServiceAddress;
    int phoneServicePort = 0;
    QString phoneServiceUcAddress;
    int phoneServiceUcPort = 0;
    QString smsAddress;
    int smsPort = 0;
    QString smsFolder;
};

LockedValues<ServerValues>& State() {
    static LockedValues<ServerValues> state;
    return state;
}

template <typename T>
T Get(T ServerValues::*member) {
    return State().get(member);
}

template <typename T>
void Set(T ServerValues::*member, const T& value) {
    State().set(member, value);
}

}  // namespace

QString CServerInfo_::GetServerAddress() {
    return Get(&ServerValues::serverAddress);
}
void CServerInfo_::SetServerAddress(const QString& address) {
    Set(&ServerValues::serverAddress, address);
}
int CServerInfo_::GetServerPort() {
    return Get(&ServerValues::serverPort);
}
void CServerInfo_::SetServerPort(int port) {
    Set(&ServerValues::serverPort, port);
}

QString CServerInfo_::GetRelayAddress() {
    return Get(&ServerValues::relayAddress);
}
void CServerInfo_::SetRelayAddress(const QString& address) {
    Set(&ServerValues::relayAddress, address);
}
int CServerInfo_::GetRelayPort() {
    return Get(&ServerValues::relayPort);
}
void CServerInfo_::SetRelayPort(int port) {
    Set(&ServerValues::relayPort, port);
}

int CServerInfo_::GetP2PPort() {
    return Get(&ServerValues::p2pPort);
}
void CServerInfo_::SetP2PPort(int port) {
    Set(&ServerValues::p2pPort, port);
}
int CServerInfo_::GetV2ChatPort() {
    return Get(&ServerValues::v2ChatPort);
}
void CServerInfo_::SetV2ChatPort(int port) {
    Set(&ServerValues::v2ChatPort, port);
}

QString CServerInfo_::GetVdoAddress() {
    return Get(&ServerValues::vdoAddress);
}
void CServerInfo_::SetVdoAddress(const QString& address) {
    Set(&ServerValues::vdoAddress, address);
}
int CServerInfo_::GetVdoPort() {
    return Get(&ServerValues::vdoPort);
}
void CServerInfo_::SetVdoPort(int port) {
    Set(&ServerValues::vdoPort, port);
}
int CServerInfo_::GetVideoChatPort() {
    return Get(&ServerValues::videoChatPort);
}
void CServerInfo_::SetVideoChatPort(int port) {
    Set(&ServerValues::videoChatPort, port);
}

int CServerInfo_::GetRemoteControlPort() {
    return Get(&ServerValues::remoteControlPort);
}
void CServerInfo_::SetRemoteControlPort(int port) {
    Set(&ServerValues::remoteControlPort, port);
}

QString CServerInfo_::GetPhoneServiceAddress() {
    return Get(&ServerValues::phoneServiceAddress);
}
void CServerInfo_::SetPhoneServiceAddress(const QString& address) {
    Set(&ServerValues::phoneServiceAddress, address);
}
int CServerInfo_::GetPhoneServicePort() {
    return Get(&ServerValues::phoneServicePort);
}
void CServerInfo_::SetPhoneServicePort(int port) {
    Set(&ServerValues::phoneServicePort, port);
}
QString CServerInfo_::GetPhoneServiceUcAddress() {
    return Get(&ServerValues::phoneServiceUcAddress);
}
void CServerInfo_::SetPhoneServiceUcAddress(const QString& address) {
    Set(&ServerValues::phoneServiceUcAddress, address);
}
int CServerInfo_::GetPhoneServiceUcPort() {
    return Get(&ServerValues::phoneServiceUcPort);
}
void CServerInfo_::SetPhoneServiceUcPort(int port) {
    Set(&ServerValues::phoneServiceUcPort, port);
}

QString CServerInfo_::GetSmsAddress() {
    return Get(&ServerValues::smsAddress);
}
void CServerInfo_::SetSmsAddress(const QString& address) {
    Set(&ServerValues::smsAddress, address);
}
int CServerInfo_::GetSmsPort() {
    return Get(&ServerValues::smsPort);
}
void CServerInfo_::SetSmsPort(int port) {
    Set(&ServerValues::smsPort, port);
}
QString CServerInfo_::GetSmsFolder() {
    return Get(&ServerValues::smsFolder);
}
void CServerInfo_::SetSmsFolder(const QString& folder) {
    Set(&ServerValues::smsFolder, folder);
}
