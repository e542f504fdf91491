#pragma once
// The registry of the files offered inside one chat, sent and received: the
// chat view adds a file when it is offered, marks it waiting once accepted,
// records the connection that carries it, and ends it with its result;
// finished files stay until their offer (batch) is summed up.
//
// Keys: "peer and link id" finds the first active entry of that peer and
// accept link; "peer, number and sequence" the first active entry of that
// peer, file number and sequence index. A connection is found by side and
// id together, since each side of the transfer manager counts its own ids.
// Lookups that find nothing return the stated default and change nothing.
//
// Threads: the chat view's (user-interface) thread calls it, but every
// operation holds m_cs for its whole run, so each is atomic with respect to
// the others. m_cs guards both lists. FinishTransfer calls the transfer
// manager with m_cs held: lock order m_cs, then the manager's list locks;
// the manager never calls back into a registry.

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "client/transfer/ITFOWConnections.h"
#include "client/transfer/_tagTFOWFileData.h"

// The side of an entry: a file this chat offers (link id -1) or one offered
// to it. Both sides count their file numbers and sequences from 1, so an
// entry found by peer, number and sequence is only the right one when its
// side is asked for too.
enum class TfowRole : std::uint8_t { Sending, Receiving };

class CTFOWAgent {
public:
    explicit CTFOWAgent(ITFOWConnections& connections = ITFOWConnections::Manager());
    virtual ~CTFOWAgent();
    CTFOWAgent(const CTFOWAgent&) = delete;
    CTFOWAgent& operator=(const CTFOWAgent&) = delete;

    // The id of a new offer (sent or received): 1, 2, ...
    int NewBatchId() { return m_nBatchCounter.fetch_add(1) + 1; }

    void AddTransfer(int batchId, const QString& peerId, int fileNumber, int linkId,
                     const QString& folder, const QString& fileName, quint64 fileSize,
                     int sequenceIndex, bool confirmed, std::shared_ptr<ITFOWCtrl> control);

    // Moves the entry to the finished list with its result. With
    // `endConnection` an open connection of the entry is asked to end
    // (unless the manager is cleaning up).
    void FinishTransfer(const QString& peerId, int linkId, bool endConnection, bool result);
    // By number and sequence, of the side `role` names (std::nullopt: the
    // first entry of either side).
    void FinishTransfer3(std::optional<TfowRole> role, const QString& peerId, int fileNumber,
                         int sequenceIndex, bool endConnection, bool result);
    void FinishTransfer3(const QString& peerId, int fileNumber, int sequenceIndex,
                         bool endConnection, bool result) {
        FinishTransfer3(std::nullopt, peerId, fileNumber, sequenceIndex, endConnection, result);
    }

    bool GetTransfer(const QString& peerId, int linkId, _tagTFOWFileData& out) const;
    bool GetTransfer3(std::optional<TfowRole> role, const QString& peerId, int fileNumber,
                      int sequenceIndex, _tagTFOWFileData& out) const;
    bool GetTransfer3(const QString& peerId, int fileNumber, int sequenceIndex,
                      _tagTFOWFileData& out) const {
        return GetTransfer3(std::nullopt, peerId, fileNumber, sequenceIndex, out);
    }
    // The first active entry carried by that connection; false for id 0.
    bool GetTransferByClientSocket(TransferSide side, std::uint32_t connectionId,
                                   _tagTFOWFileData& out) const;
    // Of the accepted files that wait without a connection, the one that has
    // waited longest (ties: the first in the list). `sendingOnly` leaves the
    // files this side receives out: they wait for the peer to connect.
    bool GetOldestWaitingTransfer(_tagTFOWFileData& out, bool sendingOnly = false) const;

    bool SetTransferFile(const QString& peerId, int linkId, bool confirmed, const QString& folder,
                         const QString& fileName);
    // An outgoing (client) connection carries a file this side sends, an
    // incoming (service) one a file it receives: only such an entry is set.
    bool SetClientSocketId(const QString& peerId, int fileNumber, int sequenceIndex,
                           TransferSide side, std::uint32_t connectionId);
    // Marks the file waiting from now (the platform clock's tick count): a
    // received file by its link, a sent one (the peer accepted it) by its
    // number and sequence.
    bool StampWaiting(const QString& peerId, int linkId);
    bool StampWaiting3(const QString& peerId, int fileNumber, int sequenceIndex);

    int GetBatchId(const QString& peerId, int linkId) const;
    int GetFileNumber(const QString& peerId, int linkId) const;
    int GetSequenceIndex(const QString& peerId, int linkId) const;
    // Of the receiving entry; -1 when there is none.
    int GetLinkId(const QString& peerId, int fileNumber, int sequenceIndex) const;
    QString GetFileName(const QString& peerId, int linkId) const;
    QString GetFileName3(const QString& peerId, int fileNumber, int sequenceIndex) const;
    QString GetFolder(const QString& peerId, int linkId) const;
    QString GetFolder3(const QString& peerId, int fileNumber, int sequenceIndex) const;
    int GetBatchIdByPeerAndNumber(const QString& peerId, int fileNumber) const;

    bool IsBatchActive(int batchId) const;
    // Of one side only: a number of mine may also be a peer's number of a
    // file it offered me.
    bool IsFileNumberActive(std::optional<TfowRole> role, int fileNumber) const;  // any peer
    bool IsFileNumberActive(int fileNumber) const {  // any peer, either side
        return IsFileNumberActive(std::nullopt, fileNumber);
    }
    bool IsLinkIdActive(int linkId) const;  // any peer
    // Any active entry not yet waiting (not accepted).
    bool HasTransferNotWaiting() const;
    int GetConnectedTransferCount() const;

    // Appends, in list order.
    void CollectSequences(std::optional<TfowRole> role, const QString& peerId, int fileNumber,
                          std::vector<int>& out) const;
    void CollectSequences(const QString& peerId, int fileNumber, std::vector<int>& out) const {
        CollectSequences(std::nullopt, peerId, fileNumber, out);
    }
    void CollectFileNumbers(int batchId, const QString& peerId, std::set<int>& out) const;
    void CollectLinkIds(int batchId, const QString& peerId, std::set<int>& out) const;
    // Batches of the peer's entries: sending ones (link id -1) and receiving.
    void CollectBatchIdsOfPeer(const QString& peerId, std::set<int>& sending,
                               std::set<int>& receiving) const;
    void CollectFileNumbersByPeer(int batchId, std::map<QString, std::set<int>>& out) const;
    void CollectLinkIdsByPeer(int batchId, std::map<QString, std::set<int>>& out) const;

    // Erases the batch's finished entries; `count` grows by their number
    // and the names of the failed ones are appended under their peer.
    void PopFinishedBatch(int batchId, int& count, std::map<QString, QStringList>& failed);
    void RemoveFinishedBatch(int batchId);

private:
    using Entries = std::list<_tagTFOWFileData>;

    Entries::iterator FindByLink(const QString& peerId, int linkId);
    Entries::const_iterator FindByLink(const QString& peerId, int linkId) const;
    // std::nullopt: an entry of either side.
    Entries::iterator FindByNumber(std::optional<TfowRole> role, const QString& peerId,
                                   int fileNumber, int sequenceIndex);
    Entries::const_iterator FindByNumber(std::optional<TfowRole> role, const QString& peerId,
                                         int fileNumber, int sequenceIndex) const;
    void Finish(Entries::iterator entry, bool endConnection, bool result);
    void EndConnection(const _tagTFOWFileData& entry);

    std::atomic<std::int32_t> m_nBatchCounter{0};
    ITFOWConnections& m_connections;
    mutable std::mutex m_cs;
    Entries m_listActive;
    Entries m_listFinished;
};
