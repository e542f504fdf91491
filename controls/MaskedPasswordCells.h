#pragma once
// The characters of a password field, one heap cell per UTF-16 unit, each
// masked with a key that only this object knows. Masking is positional, so
// every insertion or removal unmasks all cells by their old positions, edits
// and masks them again by their new ones. A cell is zeroed before it is
// freed, and the key when the object goes.
//
// The key is 32 bytes; the 16-bit mask of position i is key[i mod 32] in the
// low byte and key[(i + 16) mod 32] in the high byte, so every byte of the
// key is used and positions 32 apart share a mask.
//
// User-interface thread only (it belongs to the edit that holds it).

#include <array>
#include <vector>

#include <QString>
#include <QStringView>
#include <QtGlobal>

class MaskedPasswordCells {
public:
    static constexpr int kKeyBytes = 32;

    // Where cells and the key live; tests watch what comes back to it.
    class Storage {
    public:
        virtual ~Storage() = default;
        virtual void* Allocate(std::size_t bytes) = 0;
        // Given memory that has been zeroed already.
        virtual void Release(void* memory, std::size_t bytes) = 0;
    };

    MaskedPasswordCells();
    // storage outlives this object.
    explicit MaskedPasswordCells(Storage& storage);
    ~MaskedPasswordCells();
    MaskedPasswordCells(const MaskedPasswordCells&) = delete;
    MaskedPasswordCells& operator=(const MaskedPasswordCells&) = delete;

    int Size() const { return int(m_cells.size()); }

    // Nothing is stored for no characters or a position outside 0..Size().
    void Insert(int position, QStringView characters);
    // A range that does not lie inside the cells is ignored.
    void Remove(int position, int count);
    // Every cell zeroed and freed.
    void Clear();
    // Clear, then the characters from position 0.
    void Assign(QStringView characters);

    QString PlainText() const;

private:
    friend class MaskedPasswordCellsInspector;

    quint16 MaskAt(int position) const;
    // Unmasking and masking are the same pass.
    void ToggleMaskAll();
    void FreeCell(quint16* cell);

    Storage* m_storage;
    quint8* m_key;
    std::vector<quint16*> m_cells;
};
