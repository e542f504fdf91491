#include "client/transfer/CTFOWAgent.h"

#include <algorithm>

#include "client/transfer/TransferConstants.h"
#include "platform/Clock.h"

namespace {

template <typename Entries, typename Match>
auto FindFirst(Entries& entries, Match match) {
    return std::find_if(entries.begin(), entries.end(), match);
}

// No role: an entry of either side.
bool HasRole(const _tagTFOWFileData& e, std::optional<TfowRole> role) {
    return !role || e.IsSending() == (*role == TfowRole::Sending);
}

auto NumberMatch(std::optional<TfowRole> role, const QString& peerId, int fileNumber,
                 int sequenceIndex) {
    return [=, &peerId](const _tagTFOWFileData& e) {
        return HasRole(e, role) && e.strPeerId == peerId && e.nFileNumber == fileNumber &&
               e.nSequenceIndex == sequenceIndex;
    };
}

}  // namespace

CTFOWAgent::CTFOWAgent(ITFOWConnections& connections) : m_connections(connections) {}

CTFOWAgent::~CTFOWAgent() = default;

CTFOWAgent::Entries::iterator CTFOWAgent::FindByLink(const QString& peerId, int linkId) {
    return FindFirst(m_listActive, [&](const _tagTFOWFileData& e) {
        return e.strPeerId == peerId && e.nLinkId == linkId;
    });
}

CTFOWAgent::Entries::const_iterator CTFOWAgent::FindByLink(const QString& peerId,
                                                           int linkId) const {
    return FindFirst(m_listActive, [&](const _tagTFOWFileData& e) {
        return e.strPeerId == peerId && e.nLinkId == linkId;
    });
}

CTFOWAgent::Entries::iterator CTFOWAgent::FindByNumber(std::optional<TfowRole> role,
                                                       const QString& peerId, int fileNumber,
                                                       int sequenceIndex) {
    return FindFirst(m_listActive, NumberMatch(role, peerId, fileNumber, sequenceIndex));
}

CTFOWAgent::Entries::const_iterator CTFOWAgent::FindByNumber(std::optional<TfowRole> role,
                                                             const QString& peerId, int fileNumber,
                                                             int sequenceIndex) const {
    return FindFirst(m_listActive, NumberMatch(role, peerId, fileNumber, sequenceIndex));
}

void CTFOWAgent::AddTransfer(int batchId, const QString& peerId, int fileNumber, int linkId,
                             const QString& folder, const QString& fileName, quint64 fileSize,
                             int sequenceIndex, bool confirmed,
                             std::shared_ptr<ITFOWCtrl> control) {
    _tagTFOWFileData entry;
    entry.strPeerId = peerId;
    entry.nBatchId = batchId;
    entry.pControl = std::move(control);
    entry.nFileNumber = fileNumber;
    entry.nLinkId = linkId;
    entry.nSequenceIndex = sequenceIndex;
    entry.strFolder = folder;
    entry.strFileName = fileName;
    entry.nFileSize = fileSize;
    entry.bConfirmed = confirmed;
    std::lock_guard guard(m_cs);
    m_listActive.push_back(std::move(entry));
}

void CTFOWAgent::EndConnection(const _tagTFOWFileData& entry) {
    const std::uint32_t id = entry.nConnectionId;
    const auto param = static_cast<std::intptr_t>(id);
    if (entry.nConnectionSide == TransferSide::Client) {
        // A connection that has already ended needs no word.
        if (m_connections.GetP2PClientCloseState(id) != transfer::kOpen)
            return;
        m_connections.SetP2PClientConnectState(id, transfer::kGivenUp);
        m_connections.PostP2PSocketThreadMessage(transfer::UMT_DISCONNECT_P2P_CLIENT, param);
    } else {
        m_connections.PostP2PSocketThreadMessage(transfer::UMT_DISCONNECT_P2P_SERVICE, param);
    }
}

void CTFOWAgent::Finish(Entries::iterator entry, bool endConnection, bool result) {
    if (endConnection && entry->HasConnection() && !m_connections.IsCleaningUp())
        EndConnection(*entry);
    entry->nConnectionId = 0;
    entry->bResult = result;
    m_listFinished.splice(m_listFinished.end(), m_listActive, entry);
}

void CTFOWAgent::FinishTransfer(const QString& peerId, int linkId, bool endConnection,
                                bool result) {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    if (entry != m_listActive.end())
        Finish(entry, endConnection, result);
}

void CTFOWAgent::FinishTransfer3(std::optional<TfowRole> role, const QString& peerId,
                                 int fileNumber, int sequenceIndex, bool endConnection,
                                 bool result) {
    std::lock_guard guard(m_cs);
    const auto entry = FindByNumber(role, peerId, fileNumber, sequenceIndex);
    if (entry != m_listActive.end())
        Finish(entry, endConnection, result);
}

bool CTFOWAgent::GetTransfer3(std::optional<TfowRole> role, const QString& peerId, int fileNumber,
                              int sequenceIndex, _tagTFOWFileData& out) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByNumber(role, peerId, fileNumber, sequenceIndex);
    if (entry == m_listActive.end())
        return false;
    out = *entry;
    return true;
}

bool CTFOWAgent::GetTransfer(const QString& peerId, int linkId, _tagTFOWFileData& out) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    if (entry == m_listActive.end())
        return false;
    out = *entry;
    return true;
}

bool CTFOWAgent::GetTransferByClientSocket(TransferSide side, std::uint32_t connectionId,
                                           _tagTFOWFileData& out) const {
    if (connectionId == 0)
        return false;
    std::lock_guard guard(m_cs);
    const auto entry = FindFirst(m_listActive, [&](const _tagTFOWFileData& e) {
        return e.nConnectionId == connectionId && e.nConnectionSide == side;
    });
    if (entry == m_listActive.end())
        return false;
    out = *entry;
    return true;
}

bool CTFOWAgent::GetOldestWaitingTransfer(_tagTFOWFileData& out, bool sendingOnly) const {
    std::lock_guard guard(m_cs);
    const std::uint32_t now = platform::clock().tickCount();
    const _tagTFOWFileData* oldest = nullptr;
    std::uint32_t longest = 0;
    for (const _tagTFOWFileData& e : m_listActive) {
        if (!e.bWaiting || e.HasConnection() || (sendingOnly && !e.IsSending()))
            continue;
        // Unsigned difference: right across the wrap of the tick count.
        const std::uint32_t elapsed = now - e.dwWaitingSince;
        if (!oldest || elapsed > longest) {
            oldest = &e;
            longest = elapsed;
        }
    }
    if (!oldest)
        return false;
    out = *oldest;
    return true;
}

bool CTFOWAgent::SetTransferFile(const QString& peerId, int linkId, bool confirmed,
                                 const QString& folder, const QString& fileName) {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    if (entry == m_listActive.end())
        return false;
    entry->bConfirmed = confirmed;
    entry->strFolder = folder;
    entry->strFileName = fileName;
    return true;
}

bool CTFOWAgent::SetClientSocketId(const QString& peerId, int fileNumber, int sequenceIndex,
                                   TransferSide side, std::uint32_t connectionId) {
    // A file this side sends leaves on a connection it opens; one it
    // receives arrives on a connection the peer opened.
    const TfowRole role = side == TransferSide::Client ? TfowRole::Sending : TfowRole::Receiving;
    std::lock_guard guard(m_cs);
    const auto entry = FindByNumber(role, peerId, fileNumber, sequenceIndex);
    if (entry == m_listActive.end())
        return false;
    entry->nConnectionSide = side;
    entry->nConnectionId = connectionId;
    return true;
}

bool CTFOWAgent::StampWaiting(const QString& peerId, int linkId) {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    if (entry == m_listActive.end())
        return false;
    entry->bWaiting = true;
    entry->dwWaitingSince = platform::clock().tickCount();
    return true;
}

bool CTFOWAgent::StampWaiting3(const QString& peerId, int fileNumber, int sequenceIndex) {
    std::lock_guard guard(m_cs);
    const auto entry = FindByNumber(TfowRole::Sending, peerId, fileNumber, sequenceIndex);
    if (entry == m_listActive.end())
        return false;
    entry->bWaiting = true;
    entry->dwWaitingSince = platform::clock().tickCount();
    return true;
}

int CTFOWAgent::GetBatchId(const QString& peerId, int linkId) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    return entry == m_listActive.end() ? -1 : entry->nBatchId;
}

int CTFOWAgent::GetFileNumber(const QString& peerId, int linkId) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    return entry == m_listActive.end() ? -1 : entry->nFileNumber;
}

int CTFOWAgent::GetSequenceIndex(const QString& peerId, int linkId) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    return entry == m_listActive.end() ? -1 : entry->nSequenceIndex;
}

int CTFOWAgent::GetLinkId(const QString& peerId, int fileNumber, int sequenceIndex) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByNumber(TfowRole::Receiving, peerId, fileNumber, sequenceIndex);
    return entry == m_listActive.end() ? -1 : entry->nLinkId;
}

QString CTFOWAgent::GetFileName(const QString& peerId, int linkId) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    return entry == m_listActive.end() ? QString() : entry->strFileName;
}

QString CTFOWAgent::GetFileName3(const QString& peerId, int fileNumber, int sequenceIndex) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByNumber(std::nullopt, peerId, fileNumber, sequenceIndex);
    return entry == m_listActive.end() ? QString() : entry->strFileName;
}

QString CTFOWAgent::GetFolder(const QString& peerId, int linkId) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByLink(peerId, linkId);
    return entry == m_listActive.end() ? QString() : entry->strFolder;
}

QString CTFOWAgent::GetFolder3(const QString& peerId, int fileNumber, int sequenceIndex) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindByNumber(std::nullopt, peerId, fileNumber, sequenceIndex);
    return entry == m_listActive.end() ? QString() : entry->strFolder;
}

int CTFOWAgent::GetBatchIdByPeerAndNumber(const QString& peerId, int fileNumber) const {
    std::lock_guard guard(m_cs);
    const auto entry = FindFirst(m_listActive, [&](const _tagTFOWFileData& e) {
        return e.strPeerId == peerId && e.nFileNumber == fileNumber;
    });
    return entry == m_listActive.end() ? -1 : entry->nBatchId;
}

bool CTFOWAgent::IsBatchActive(int batchId) const {
    std::lock_guard guard(m_cs);
    return std::any_of(m_listActive.begin(), m_listActive.end(),
                       [&](const _tagTFOWFileData& e) { return e.nBatchId == batchId; });
}

bool CTFOWAgent::IsFileNumberActive(std::optional<TfowRole> role, int fileNumber) const {
    std::lock_guard guard(m_cs);
    return std::any_of(m_listActive.begin(), m_listActive.end(), [&](const _tagTFOWFileData& e) {
        return HasRole(e, role) && e.nFileNumber == fileNumber;
    });
}

bool CTFOWAgent::IsLinkIdActive(int linkId) const {
    std::lock_guard guard(m_cs);
    return std::any_of(m_listActive.begin(), m_listActive.end(),
                       [&](const _tagTFOWFileData& e) { return e.nLinkId == linkId; });
}

bool CTFOWAgent::HasTransferNotWaiting() const {
    std::lock_guard guard(m_cs);
    return std::any_of(m_listActive.begin(), m_listActive.end(),
                       [](const _tagTFOWFileData& e) { return !e.bWaiting; });
}

int CTFOWAgent::GetConnectedTransferCount() const {
    std::lock_guard guard(m_cs);
    return static_cast<int>(
        std::count_if(m_listActive.begin(), m_listActive.end(),
                      [](const _tagTFOWFileData& e) { return e.HasConnection(); }));
}

void CTFOWAgent::CollectSequences(std::optional<TfowRole> role, const QString& peerId,
                                  int fileNumber, std::vector<int>& out) const {
    std::lock_guard guard(m_cs);
    for (const _tagTFOWFileData& e : m_listActive) {
        if (HasRole(e, role) && e.strPeerId == peerId && e.nFileNumber == fileNumber)
            out.push_back(e.nSequenceIndex);
    }
}

void CTFOWAgent::CollectFileNumbers(int batchId, const QString& peerId, std::set<int>& out) const {
    std::lock_guard guard(m_cs);
    for (const _tagTFOWFileData& e : m_listActive) {
        if (e.nBatchId == batchId && e.strPeerId == peerId)
            out.insert(e.nFileNumber);
    }
}

void CTFOWAgent::CollectLinkIds(int batchId, const QString& peerId, std::set<int>& out) const {
    std::lock_guard guard(m_cs);
    for (const _tagTFOWFileData& e : m_listActive) {
        if (e.nBatchId == batchId && e.strPeerId == peerId)
            out.insert(e.nLinkId);
    }
}

void CTFOWAgent::CollectBatchIdsOfPeer(const QString& peerId, std::set<int>& sending,
                                       std::set<int>& receiving) const {
    std::lock_guard guard(m_cs);
    for (const _tagTFOWFileData& e : m_listActive) {
        if (e.strPeerId == peerId)
            (e.IsSending() ? sending : receiving).insert(e.nBatchId);
    }
}

void CTFOWAgent::CollectFileNumbersByPeer(int batchId,
                                          std::map<QString, std::set<int>>& out) const {
    std::lock_guard guard(m_cs);
    for (const _tagTFOWFileData& e : m_listActive) {
        if (e.nBatchId == batchId)
            out[e.strPeerId].insert(e.nFileNumber);
    }
}

void CTFOWAgent::CollectLinkIdsByPeer(int batchId, std::map<QString, std::set<int>>& out) const {
    std::lock_guard guard(m_cs);
    for (const _tagTFOWFileData& e : m_listActive) {
        if (e.nBatchId == batchId)
            out[e.strPeerId].insert(e.nLinkId);
    }
}

void CTFOWAgent::PopFinishedBatch(int batchId, int& count, std::map<QString, QStringList>& failed) {
    std::lock_guard guard(m_cs);
    for (auto e = m_listFinished.begin(); e != m_listFinished.end();) {
        if (e->nBatchId != batchId) {
            ++e;
            continue;
        }
        ++count;
        if (!e->bResult)
            failed[e->strPeerId].append(e->strFileName);
        e = m_listFinished.erase(e);
    }
}

void CTFOWAgent::RemoveFinishedBatch(int batchId) {
    std::lock_guard guard(m_cs);
    m_listFinished.remove_if([&](const _tagTFOWFileData& e) { return e.nBatchId == batchId; });
}
