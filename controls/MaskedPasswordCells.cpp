#include "controls/MaskedPasswordCells.h"

#include <cstring>
#include <new>

#include <QRandomGenerator>

namespace {

class HeapStorage : public MaskedPasswordCells::Storage {
public:
    void* Allocate(std::size_t bytes) override { return ::operator new(bytes); }
    void Release(void* memory, std::size_t) override { ::operator delete(memory); }
};

HeapStorage& heapStorage() {
    static HeapStorage storage;
    return storage;
}

// explicit_bzero is not optimised away like a plain memset before a free.
void wipe(void* memory, std::size_t bytes) {
    explicit_bzero(memory, bytes);
}

}  // namespace

MaskedPasswordCells::MaskedPasswordCells() : MaskedPasswordCells(heapStorage()) {}

MaskedPasswordCells::MaskedPasswordCells(Storage& storage)
    : m_storage(&storage), m_key(static_cast<quint8*>(storage.Allocate(kKeyBytes))) {
    std::array<quint32, kKeyBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::memcpy(m_key, words.data(), kKeyBytes);
    wipe(words.data(), sizeof(words));
}

MaskedPasswordCells::~MaskedPasswordCells() {
    Clear();
    wipe(m_key, kKeyBytes);
    m_storage->Release(m_key, kKeyBytes);
}

quint16 MaskedPasswordCells::MaskAt(int position) const {
    const int low = position % kKeyBytes;
    const int high = (position + kKeyBytes / 2) % kKeyBytes;
    return quint16(m_key[low] | (m_key[high] << 8));
}

void MaskedPasswordCells::ToggleMaskAll() {
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        *m_cells[i] ^= MaskAt(int(i));
}

void MaskedPasswordCells::FreeCell(quint16* cell) {
    wipe(cell, sizeof(quint16));
    m_storage->Release(cell, sizeof(quint16));
}

void MaskedPasswordCells::Insert(int position, QStringView characters) {
    if (characters.isEmpty() || position < 0 || position > Size())
        return;
    // Room first, so that a failed allocation leaves the cells as they were.
    m_cells.reserve(m_cells.size() + std::size_t(characters.size()));
    std::vector<quint16*> added;
    added.reserve(std::size_t(characters.size()));
    for (qsizetype i = 0; i < characters.size(); ++i)
        added.push_back(static_cast<quint16*>(m_storage->Allocate(sizeof(quint16))));
    ToggleMaskAll();
    for (qsizetype i = 0; i < characters.size(); ++i)
        *added[std::size_t(i)] = characters[i].unicode();
    m_cells.insert(m_cells.begin() + position, added.begin(), added.end());
    ToggleMaskAll();
}

void MaskedPasswordCells::Remove(int position, int count) {
    if (position < 0 || count <= 0 || position > Size() - count)
        return;
    ToggleMaskAll();
    for (int i = position; i < position + count; ++i)
        FreeCell(m_cells[std::size_t(i)]);
    m_cells.erase(m_cells.begin() + position, m_cells.begin() + position + count);
    ToggleMaskAll();
}

void MaskedPasswordCells::Clear() {
    for (quint16* cell : m_cells)
        FreeCell(cell);
    m_cells.clear();
}

void MaskedPasswordCells::Assign(QStringView characters) {
    Clear();
    Insert(0, characters);
}

QString MaskedPasswordCells::PlainText() const {
    QString text(Size(), Qt::Uninitialized);
    for (int i = 0; i < Size(); ++i)
        text[i] = QChar(char16_t(*m_cells[std::size_t(i)] ^ MaskAt(i)));
    return text;
}
