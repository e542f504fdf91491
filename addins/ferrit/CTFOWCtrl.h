#pragma once
// The transfer-progress control: the files of one in-chat offer with their
// icons, names and sizes, a waiting text, a green progress bar and the
// final text of the transfer to or from the peer. One file is drawn in two
// rows; several files in one row with the overall progress. It takes no
// input and never sizes itself.
//
// Threads: the user-interface thread; the entry list is still guarded, so
// the drawing's computations see it whole.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include <QFont>
#include <QIcon>
#include <QString>

#include "addins/ferrit/ITFOWViewObject.h"
#include "client/transfer/ITFOWCtrl.h"

class QPainter;
class QRect;

class CTFOWCtrl final : public ITFOWCtrl, public ITFOWViewObject {
public:
    enum class State : std::int32_t { Waiting = 0, Started = 1, AllComplete = 2 };
    enum class EntryState : std::int32_t { Waiting = 0, Transmitting = 1, Completed = 2 };
    enum class Result : std::int32_t { None = 0, Cancelled = 1, Succeeded = 2 };

    struct Entry {
        QString fileName;
        std::uint64_t size = 0;
        int sequenceIndex = 0;
        EntryState state = EntryState::Waiting;
        Result result = Result::None;
        int percent = 0;
    };

    CTFOWCtrl();
    ~CTFOWCtrl() override;
    CTFOWCtrl(const CTFOWCtrl&) = delete;
    CTFOWCtrl& operator=(const CTFOWCtrl&) = delete;

    // The number of controls alive in this library.
    static int LiveCount();

    // ITFOWCtrl
    void Initialize(const QString& peerName, int mode, const QString& description) override;
    void StartTransmission(int sequenceIndex) override;
    void UpdateTransmission(int sequenceIndex, int percent) override;
    void TransmissionCompleted(int sequenceIndex, int value) override;
    void Update(int sequenceIndex, const QString& newFileName) override;

    // ITFOWViewObject
    ITFOWCtrl& Control() override { return *this; }
    void Draw(QPainter& painter, const QRect& bounds) override;
    void SetViewSink(std::function<void()> onViewChange) override;

    QString UserName() const { return m_strUserName; }
    bool IsReceiving() const { return m_bReceiving; }
    State GetState() const { return m_nState; }
    std::uint64_t Total() const { return m_nTotal; }
    std::vector<Entry> Entries() const;
    // Several files while started: never 100 before all are complete.
    int OverallPercent() const;
    void CountResults(int& done, int& cancelled) const;

private:
    Entry* FindEntry(int sequenceIndex);
    void RequestRedraw();
    void DrawOneEntry(QPainter& painter, const Entry& entry, const QRect& line1,
                      const QRect& line2);
    void DrawSeveralEntries(QPainter& painter, const QRect& line1);
    QString SingleEntryFinalText(Result result) const;

    QIcon m_icon;
    QFont m_font;
    QString m_strUserName;
    bool m_bReceiving = true;
    State m_nState = State::Waiting;
    mutable std::mutex m_cs;
    std::vector<Entry> m_entries;
    std::uint64_t m_nTotal = 0;
    std::function<void()> m_viewSink;
};
