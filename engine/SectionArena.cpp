#include "engine/SectionArena.h"

#include <cstdint>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VASQUIL_ARENA_POISON(p, bytes) ASAN_POISON_MEMORY_REGION((p), (bytes))
#define VASQUIL_ARENA_UNPOISON(p, bytes) ASAN_UNPOISON_MEMORY_REGION((p), (bytes))
#else
#define VASQUIL_ARENA_POISON(p, bytes) ((void)(p), (void)(bytes))
#define VASQUIL_ARENA_UNPOISON(p, bytes) ((void)(p), (void)(bytes))
#endif

namespace {

// The first cache line of every block: how far it is carved and how many of its pieces live.
struct BlockHeader {
    std::size_t Carved;
    std::size_t Live;
};
constexpr std::size_t BlockHeaderBytes = SectionArenaPieceAlignment;
static_assert(sizeof(BlockHeader) <= BlockHeaderBytes);

// Under the address sanitizer every piece is followed by a poisoned cache line, and the room not
// handed out is poisoned, so that a read past a table's rows is reported as it would be in a heap
// block of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t RedZoneBytes = SectionArenaPieceAlignment;
#else
constexpr std::size_t RedZoneBytes = 0;
#endif

constexpr std::size_t PieceBytes(std::size_t bytes)
{
    const std::size_t at = bytes > 0 ? bytes : 1;
    return (at + SectionArenaPieceAlignment - 1) / SectionArenaPieceAlignment * SectionArenaPieceAlignment +
           RedZoneBytes;
}
constexpr bool Carved(std::size_t bytes) { return PieceBytes(bytes) <= SectionArenaLargestPiece; }

// Tables are built by the user-interface thread and by a model read, which may run on the
// simulation worker: every change of the arena holds the lock. No Newton iteration allocates.
std::mutex g_ArenaLock;
BlockHeader* g_Current = nullptr;   // the block pieces are carved from, null before the first
std::size_t g_BlockCount = 0;

BlockHeader* BlockOf(void* p)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<std::uintptr_t>(p) & ~(SectionArenaBlockBytes - 1));
}

void ReleaseBlock(BlockHeader* block)
{
    VASQUIL_ARENA_UNPOISON(block, SectionArenaBlockBytes);
    ::operator delete(static_cast<void*>(block), std::align_val_t{SectionArenaBlockBytes});
    g_BlockCount -= 1;
}

BlockHeader* NewBlock()
{
    void* p = ::operator new(SectionArenaBlockBytes, std::align_val_t{SectionArenaBlockBytes});
#if defined(MADV_HUGEPAGE)
    // Only advice: where large pages are not to be had the block stays on small pages.
    madvise(p, SectionArenaBlockBytes, MADV_HUGEPAGE);
#endif
    g_BlockCount += 1;
    VASQUIL_ARENA_POISON(static_cast<char*>(p) + BlockHeaderBytes, SectionArenaBlockBytes - BlockHeaderBytes);
    return new (p) BlockHeader{BlockHeaderBytes, 0};
}

}  // namespace

void* AllocateSectionPiece(std::size_t bytes)
{
    if (!Carved(bytes)) return ::operator new(PieceBytes(bytes), std::align_val_t{SectionArenaPieceAlignment});
    const std::size_t size = PieceBytes(bytes);
    const std::lock_guard<std::mutex> hold(g_ArenaLock);
    if (!g_Current || g_Current->Carved + size > SectionArenaBlockBytes) {
        // A full block is left to its pieces: the last one released gives it back. (The current
        // block is never full with no live piece: emptied, it is carved again from its start.)
        g_Current = NewBlock();   // throws before anything changed
    }
    void* p = reinterpret_cast<char*>(g_Current) + g_Current->Carved;
    g_Current->Carved += size;
    g_Current->Live += 1;
    VASQUIL_ARENA_UNPOISON(p, bytes);
    return p;
}

void ReleaseSectionPiece(void* p, std::size_t bytes) noexcept
{
    if (!p) return;
    if (!Carved(bytes)) {
        ::operator delete(p, std::align_val_t{SectionArenaPieceAlignment});
        return;
    }
    const std::lock_guard<std::mutex> hold(g_ArenaLock);
    VASQUIL_ARENA_POISON(p, bytes);
    BlockHeader* block = BlockOf(p);
    if (--block->Live > 0) return;
    if (block != g_Current) {
        ReleaseBlock(block);
        return;
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory out of use for a while, so that a read through a stale
    // pointer into a released table (one of a released model, say) is reported; carving the block
    // again would hand the same addresses to the next tables and hide it.
    g_Current = nullptr;
    ReleaseBlock(block);
#else
    block->Carved = BlockHeaderBytes;   // carved again from its start
#endif
}

std::size_t SectionArenaBlockCount()
{
    const std::lock_guard<std::mutex> hold(g_ArenaLock);
    return g_BlockCount;
}
