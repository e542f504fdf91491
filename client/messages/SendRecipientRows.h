#pragma once
// The recipient rows a send engine drives: one row per recipient, each with
// a user id, a display name, a value that follows the recipient's transfer,
// a progress bar and a state text. The recipient list of the note and file
// windows implements it; the engine's tests implement it over a vector.
//
// Row value: kNotDelivered (also a new row's), kDelivered, or the id of the
// transfer running for the row. It is 64-bit so that every transfer id the
// manager gives out (up to 0xFFFFFFFE) stays apart from the two marks.
//
// Not thread-safe: the user-interface thread only.

#include <cstdint>

#include <QString>

class SendRecipientRows {
public:
    static constexpr std::int64_t kNotDelivered = -1;
    static constexpr std::int64_t kDelivered = -2;
    // The columns the engine reads.
    static constexpr int kUserIdColumn = 0;
    static constexpr int kNameColumn = 1;

    virtual ~SendRecipientRows() = default;

    virtual int GetItemCount() const = 0;
    virtual QString GetItemText(int row, int column) const = 0;
    virtual std::int64_t GetItemData(int row) const = 0;
    virtual void SetItemData(int row, std::int64_t value) = 0;
    // The bar at position (0 to 100); with showPercent its text becomes
    // "%d %%", else the state text stays.
    virtual void SetRowProgress(int row, int position, bool showPercent) = 0;
    virtual void SetRowStateText(int row, const QString& text) = 0;
    virtual void DeleteItem(int row) = 0;
};
