// Storage of the surveyed sections' tables. A Newton iteration reads a few cache lines of every
// node's table (its header, two levels of its rows, its first and last levels, its running
// sums), whose addresses the processor cannot foresee; on 4 KB pages, with each table's pieces
// in blocks of their own anywhere in the heap, every one of those reads at 10,000 nodes also
// missed the address-translation cache. The pieces of the tables are therefore carved one after
// another from blocks of SectionArenaBlockBytes, each starting on a block boundary and offered to
// the operating system for large pages: a model's tables, built node by node, lie in node order,
// each table's pieces side by side, in a few large pages.
//
// A piece is released like any allocation: the block that holds it is given back when its last
// piece is released, so a table rebuilt by a model edit (a new level count moves its rows) leaves
// no pointer into freed memory. The room of the rows it left is reused only once the whole block
// is free, so many edits that grow tables may hold a few times the tables' own bytes until the
// model is released. Pieces larger than SectionArenaLargestPiece are allocated on their own.
// (The leak checker sees a block, not its pieces: a leaked table is not reported while its block
// holds others.)
#pragma once

#include <cstddef>
#include <new>

// Size and alignment of a block: one large page (bytes).
inline constexpr std::size_t SectionArenaBlockBytes = std::size_t{2} << 20;
// Alignment of every piece: a cache line (bytes).
inline constexpr std::size_t SectionArenaPieceAlignment = 64;
// The largest piece carved from a block (bytes); a table of the most levels takes about 50 KB.
inline constexpr std::size_t SectionArenaLargestPiece = SectionArenaBlockBytes / 8;

// Returns `bytes` of storage aligned to SectionArenaPieceAlignment, carved from the current
// block (a new one when it is full). Throws std::bad_alloc when no memory is left; the arena is
// then as it was.
void* AllocateSectionPiece(std::size_t bytes);
// Releases a piece of `bytes` (the size it was allocated with) from AllocateSectionPiece; null
// is ignored.
void ReleaseSectionPiece(void* p, std::size_t bytes) noexcept;
// The number of blocks the arena holds now (for tests).
std::size_t SectionArenaBlockCount();

template <typename T>
struct SectionArenaAllocator {
    using value_type = T;
    SectionArenaAllocator() = default;
    template <typename U>
    SectionArenaAllocator(const SectionArenaAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateSectionPiece(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ReleaseSectionPiece(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const SectionArenaAllocator<U>&) const { return true; }
};
