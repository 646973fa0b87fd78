/*
 * Carves allocations out of memory handed over by the caller; allocating and freeing take constant
 * time however many blocks there are. Free blocks sit in lists by size class, and two levels of
 * bitmaps tell which lists have entries, so an allocation finds a list by bit operations, takes
 * its first block and gives back the unneeded tail. Freeing merges a block with its free physical
 * neighbours before listing it, so no call leaves two free blocks side by side. A block's free
 * state is recorded in its own size word and in the next block's, and both must agree. Nothing
 * here locks, so calls on one control structure must not overlap.
 */
#include "Memory/Tlsf.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Corvane
{
namespace
{
constexpr std::size_t alignLog2 = 3;
constexpr std::size_t alignment = std::size_t (1) << alignLog2;
constexpr unsigned secondLevelLog2 = 5;
constexpr unsigned secondLevelCount = 1u << secondLevelLog2;
constexpr unsigned firstLevelMax = 32;
constexpr unsigned firstLevelShift = secondLevelLog2 + alignLog2;
// This makes 25 first levels: level 0 for sizes below 256 and one for each power of two from 2^8
// to 2^31.
constexpr unsigned firstLevelCount = firstLevelMax - firstLevelShift + 1;
constexpr std::size_t smallBlockSize = std::size_t (1) << firstLevelShift;

// Sizes are multiples of 8, so the low bits of the size word are spare and carry the two flags.
constexpr std::size_t freeBit = 1;
constexpr std::size_t previousFreeBit = 2;

/** Boundary tag of a block. previousPhysical lies in the last word of the previous block and is
    valid only while that block is free; the free-list links lie in this block's payload. */
struct Block
{
    Block* previousPhysical;
    std::size_t sizeWord;
    Block* nextFree;
    Block* previousFree;
};

constexpr std::size_t sizeWordOverhead = sizeof (std::size_t);
constexpr std::size_t payloadOffset = offsetof (Block, nextFree);
// A free payload must hold two list links and the next block's `previousPhysical`, 3 x 8 = 24
// bytes.
constexpr std::size_t minimumBlock = sizeof (Block) - sizeof (Block*);
constexpr std::size_t maximumBlock = std::size_t (1) << firstLevelMax;
constexpr std::size_t poolOverhead = 2 * sizeWordOverhead;

static_assert (minimumBlock == 24);
static_assert (payloadOffset == 16);

struct Control
{
    Block nullBlock; // end marker of every free list
    std::uint32_t firstLevelBitmap;
    std::uint32_t secondLevelBitmaps[firstLevelCount];
    Block* heads[firstLevelCount][secondLevelCount];
};

static_assert (sizeof (Control) == 6536);

int highestBit (std::size_t v) { return v == 0 ? -1 : int (std::bit_width (v)) - 1; }
int lowestBit (std::uint32_t v) { return v == 0 ? -1 : std::countr_zero (v); }

std::size_t sizeOf (const Block* b) { return b->sizeWord & ~(freeBit | previousFreeBit); }
void setSize (Block* b, std::size_t size) { b->sizeWord = size | (b->sizeWord & (freeBit | previousFreeBit)); }
bool isLast (const Block* b) { return sizeOf (b) == 0; }
bool isFree (const Block* b) { return (b->sizeWord & freeBit) != 0; }
void setFree (Block* b) { b->sizeWord |= freeBit; }
void setUsed (Block* b) { b->sizeWord &= ~freeBit; }
bool isPreviousFree (const Block* b) { return (b->sizeWord & previousFreeBit) != 0; }
void setPreviousFree (Block* b) { b->sizeWord |= previousFreeBit; }
void setPreviousUsed (Block* b) { b->sizeWord &= ~previousFreeBit; }

Block* blockAt (void* p, std::ptrdiff_t offset) { return reinterpret_cast<Block*> (static_cast<char*> (p) + offset); }
Block* blockOf (const void* payload) { return blockAt (const_cast<void*> (payload), -std::ptrdiff_t (payloadOffset)); }
void* payloadOf (Block* b) { return reinterpret_cast<char*> (b) + payloadOffset; }

// The next header starts in this block's last payload word: with 24 payload bytes it begins at
// payload + 16 and its size word lies at payload + 24.
Block* nextPhysical (Block* b) { return blockAt (payloadOf (b), std::ptrdiff_t (sizeOf (b)) - std::ptrdiff_t (sizeWordOverhead)); }

Block* linkNext (Block* b)
{
    Block* next = nextPhysical (b);
    // Overwrites the last payload word of `b`, which must therefore hold no user data.
    next->previousPhysical = b;
    return next;
}

void markFree (Block* b)
{
    Block* next = linkNext (b);
    setPreviousFree (next);
    setFree (b);
}

void markUsed (Block* b)
{
    setPreviousUsed (nextPhysical (b));
    setUsed (b);
}

std::size_t alignUp (std::size_t x, std::size_t a) { return (x + (a - 1)) & ~(a - 1); }
std::size_t alignDown (std::size_t x, std::size_t a) { return x - (x & (a - 1)); }
void* alignPointer (void* p, std::size_t a)
{
    auto v = reinterpret_cast<std::uintptr_t> (p);
    return reinterpret_cast<void*> ((v + (a - 1)) & ~std::uintptr_t (a - 1));
}

/** The request size a block must have, or 0 when no block can hold it. */
std::size_t adjustRequest (std::size_t size, std::size_t align)
{
    // Rejecting large sizes first keeps the rounding from overflowing. A request of 1 rounds to 8
    // and is then raised to 24; 100 becomes 104.
    if (size == 0 || size >= maximumBlock)
        return 0;
    const std::size_t aligned = alignUp (size, align);
    if (aligned >= maximumBlock)
        return 0;
    return std::max (aligned, minimumBlock);
}

void classOf (std::size_t size, int& fl, int& sl)
{
    if (size < smallBlockSize)
    {
        fl = 0;
        sl = int (size / (smallBlockSize / secondLevelCount));
        return;
    }
    const int top = highestBit (size);
    // The five bits below the top bit pick the list. For 1000, top is 9, 1000 >> 4 = 62, and
    // removing the 32 gives list 30 of level 2, which holds 992 to 1007 bytes.
    sl = int (size >> (top - int (secondLevelLog2))) ^ int (secondLevelCount);
    fl = top - int (firstLevelShift - 1);
}

/** Class to search from: rounded up so that any block of that class or above is large enough. */
void searchClassOf (std::size_t size, int& fl, int& sl)
{
    // 1000 becomes 1015 and so list 31, whose smallest block has 1008 bytes; list 30 might offer
    // only 992. Below 32 the shift would be negative, and the 8-byte classes are exact there
    // anyway.
    if (size >= 32)
        size += (std::size_t (1) << (highestBit (size) - int (secondLevelLog2))) - 1;
    classOf (size, fl, sl);
}

Block* findSuitable (Control* c, int& fl, int& sl)
{
    // Looks first for a list of the same level at `sl` or above, then in the lowest non-empty
    // higher level, and hands the class it found back through `fl` and `sl` for the unlinking.
    std::uint32_t slMap = c->secondLevelBitmaps[fl] & (~0u << sl);
    if (slMap == 0)
    {
        const std::uint32_t flMap = fl + 1 < 32 ? c->firstLevelBitmap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = lowestBit (flMap);
        slMap = c->secondLevelBitmaps[fl];
    }
    sl = lowestBit (slMap);
    return c->heads[fl][sl];
}

void unlinkFree (Control* c, Block* b, int fl, int sl)
{
    Block* prev = b->previousFree;
    Block* next = b->nextFree;
    // At either end of the list the neighbour is the null block, which takes the write without a
    // branch.
    next->previousFree = prev;
    prev->nextFree = next;
    if (c->heads[fl][sl] == b)
    {
        c->heads[fl][sl] = next;
        if (next == &c->nullBlock)
        {
            c->secondLevelBitmaps[fl] &= ~(1u << sl);
            if (c->secondLevelBitmaps[fl] == 0)
                c->firstLevelBitmap &= ~(1u << fl);
        }
    }
}

void linkFree (Control* c, Block* b, int fl, int sl)
{
    Block* head = c->heads[fl][sl];
    b->nextFree = head;
    b->previousFree = &c->nullBlock;
    head->previousFree = b;
    c->heads[fl][sl] = b;
    c->firstLevelBitmap |= 1u << fl;
    c->secondLevelBitmaps[fl] |= 1u << sl;
}

void removeBlock (Control* c, Block* b)
{
    int fl, sl;
    // The class is worked out from the present size, so a listed block must be removed before its
    // size changes.
    classOf (sizeOf (b), fl, sl);
    unlinkFree (c, b, fl, sl);
}

void insertBlock (Control* c, Block* b)
{
    int fl, sl;
    classOf (sizeOf (b), fl, sl);
    linkFree (c, b, fl, sl);
}

// The rest loses 8 bytes to its size word and needs at least 24 of payload, hence 32 in all.
bool canSplit (const Block* b, std::size_t size) { return sizeOf (b) >= sizeof (Block) + size; }

/** Cuts b to size and returns the remainder as a free block. */
Block* split (Block* b, std::size_t size)
{
    Block* rest = blockAt (payloadOf (b), std::ptrdiff_t (size) - std::ptrdiff_t (sizeWordOverhead));
    // Cutting 200 to 104 leaves 200 - 112 = 88.
    const std::size_t restSize = sizeOf (b) - (size + sizeWordOverhead);
    // Clears old payload bytes, whose low bits `setSize` would otherwise keep as flags.
    rest->sizeWord = 0;
    setSize (rest, restSize);
    setSize (b, size);
    markFree (rest);
    return rest;
}

/** Merges next into its physical predecessor b. */
Block* absorb (Block* b, Block* next)
{
    setSize (b, sizeOf (b) + sizeOf (next) + sizeWordOverhead);
    linkNext (b);
    return b;
}

Block* mergePrevious (Control* c, Block* b)
{
    // Without the flag `previousPhysical` is user data of the previous block and must not be read.
    if (isPreviousFree (b))
    {
        Block* prev = b->previousPhysical;
        removeBlock (c, prev);
        b = absorb (prev, b);
    }
    return b;
}

Block* mergeNext (Control* c, Block* b)
{
    Block* next = nextPhysical (b);
    // The sentinel is never marked free, so merging stops at the pool's end.
    if (isFree (next))
    {
        removeBlock (c, next);
        b = absorb (b, next);
    }
    return b;
}

void trimFree (Control* c, Block* b, std::size_t size)
{
    if (canSplit (b, size))
    {
        Block* rest = split (b, size);
        linkNext (b);
        setPreviousFree (rest);
        insertBlock (c, rest);
    }
}

void trimUsed (Control* c, Block* b, std::size_t size)
{
    if (canSplit (b, size))
    {
        Block* rest = split (b, size);
        setPreviousUsed (rest);
        // The block after a used one may be free, so the rest is merged with it before it is
        // listed.
        rest = mergeNext (c, rest);
        insertBlock (c, rest);
    }
}

/** Splits a leading gap of size bytes off a free block and returns the part behind it. */
Block* trimFreeLeading (Control* c, Block* b, std::size_t size)
{
    Block* rest = b;
    if (canSplit (b, size))
    {
        // The front keeps `size` - 8 bytes and the rest's size word takes 8, which puts the rest's
        // payload exactly `size` bytes further on.
        rest = split (b, size - sizeWordOverhead);
        setPreviousFree (rest);
        linkNext (b);
        insertBlock (c, b);
    }
    return rest;
}

Block* takeFree (Control* c, std::size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    searchClassOf (size, fl, sl);
    // Rounding up a size just under 2^32 can reach level 25, past the tables.
    if (fl >= int (firstLevelCount))
        return nullptr;
    Block* b = findSuitable (c, fl, sl);
    if (b != nullptr && b != &c->nullBlock)
    {
        unlinkFree (c, b, fl, sl);
        return b;
    }
    return nullptr;
}

void* useBlock (Control* c, Block* b, std::size_t size)
{
    if (b == nullptr)
        return nullptr;
    // Trimming comes before marking: `markUsed` then clears the previous-free flag on whatever
    // block now follows.
    trimFree (c, b, size);
    markUsed (b);
    return payloadOf (b);
}

Control* controlOf (tlsf_t t) { return static_cast<Control*> (t); }

void checkWalker (void* ptr, std::size_t size, int used, void* user)
{
    const Block* b = blockOf (ptr);
    auto* state = static_cast<int*> (user); // state[0] = previous was free, state[1] = result
    if (int (isPreviousFree (b)) != state[0])
        --state[1];
    if (size != sizeOf (b))
        --state[1];
    if (bool (used) == isFree (b))
        --state[1];
    state[0] = used ? 0 : 1;
}
} // namespace

tlsf_t tlsf_create (void* mem)
{
    if ((reinterpret_cast<std::uintptr_t> (mem) % alignment) != 0)
    {
        std::printf ("tlsf_create: Memory must be aligned to %u bytes.\n", unsigned (alignment));
        return nullptr;
    }
    auto* c = static_cast<Control*> (mem);
    c->nullBlock.previousPhysical = nullptr;
    c->nullBlock.sizeWord = 0;
    c->nullBlock.nextFree = &c->nullBlock;
    c->nullBlock.previousFree = &c->nullBlock;
    c->firstLevelBitmap = 0;
    // Every list starts at the null block, which links to itself, so the list code meets no null
    // pointer.
    for (unsigned fl = 0; fl < firstLevelCount; ++fl)
    {
        c->secondLevelBitmaps[fl] = 0;
        for (unsigned sl = 0; sl < secondLevelCount; ++sl)
            c->heads[fl][sl] = &c->nullBlock;
    }
    return c;
}

tlsf_t tlsf_create_with_pool (void* mem, std::size_t bytes)
{
    // The control structure must fit before anything is written into the memory.
    if (bytes < tlsf_size())
        return nullptr;
    tlsf_t t = tlsf_create (mem);
    if (t == nullptr)
        return nullptr;
    // A size smaller than the control structure leaves no pool; the pool check reports it.
    const std::size_t poolBytes = bytes > tlsf_size() ? bytes - tlsf_size() : 0;
    if (tlsf_add_pool (t, tlsf_get_pool (t), poolBytes) == nullptr)
        return nullptr;
    return t;
}

void tlsf_destroy (tlsf_t) {}

pool_t tlsf_get_pool (tlsf_t tlsf) { return static_cast<char*> (tlsf) + tlsf_size(); }

pool_t tlsf_add_pool (tlsf_t tlsf, void* mem, std::size_t bytes)
{
    if ((reinterpret_cast<std::uintptr_t> (mem) % alignment) != 0)
    {
        std::printf ("tlsf_add_pool: Memory must be aligned by %u bytes.\n", unsigned (alignment));
        return nullptr;
    }
    // 1000 bytes leave 984 after the two size words; 100 bytes leave 84, rounded down to 80.
    const std::size_t poolBytes = bytes >= poolOverhead ? alignDown (bytes - poolOverhead, alignment) : 0;
    // A block of exactly the largest size would fall past the last first-level class.
    if (poolBytes < minimumBlock || poolBytes >= maximumBlock)
    {
        std::printf ("tlsf_add_pool: Memory size must be between 0x%x and 0x%x00 bytes.\n",
                     unsigned (poolOverhead + minimumBlock), unsigned ((poolOverhead + maximumBlock) / 256));
        return nullptr;
    }
    // The first block's previous-physical word lies before the pool and is never used.
    Block* b = blockAt (mem, -std::ptrdiff_t (sizeWordOverhead));
    b->sizeWord = 0;
    setSize (b, poolBytes);
    setFree (b);
    // Keeps `mergePrevious` from looking before the pool.
    setPreviousUsed (b);
    insertBlock (controlOf (tlsf), b);

    Block* sentinel = linkNext (b);
    // Size 0 ends a walk over the pool, and the cleared free flag ends merging.
    sentinel->sizeWord = 0;
    setUsed (sentinel);
    setPreviousFree (sentinel);
    return mem;
}

void tlsf_remove_pool (tlsf_t tlsf, pool_t pool)
{
    // Since free neighbours are merged, a wholly unused pool is one free block followed by the
    // sentinel.
    Block* b = blockAt (pool, -std::ptrdiff_t (sizeWordOverhead));
    if (! isFree (b) || ! isLast (nextPhysical (b)))
        return; // blocks of the pool are still in use
    removeBlock (controlOf (tlsf), b);
}

void* tlsf_malloc (tlsf_t tlsf, std::size_t bytes)
{
    Control* c = controlOf (tlsf);
    const std::size_t size = adjustRequest (bytes, alignment);
    return useBlock (c, takeFree (c, size), size);
}

// `align` must be a power of two, since the rounding masks with `align` - 1.
void* tlsf_memalign (tlsf_t tlsf, std::size_t align, std::size_t bytes)
{
    Control* c = controlOf (tlsf);
    const std::size_t size = adjustRequest (bytes, alignment);
    if (align <= alignment)
        return useBlock (c, takeFree (c, size), size);
    if (size == 0)
        return nullptr;

    // Room for a leading gap that is itself a valid free block.
    constexpr std::size_t gapMinimum = sizeof (Block);
    // Aligning 100 bytes to 64 searches for 104 + 64 + 32 = 200, rounded up to 256; the excess
    // goes back when the block is used with its real size.
    const std::size_t searchSize = adjustRequest (size + align + gapMinimum, align);
    Block* b = takeFree (c, searchSize);
    if (b == nullptr)
        return nullptr;

    char* payload = static_cast<char*> (payloadOf (b));
    char* aligned = static_cast<char*> (alignPointer (payload, align));
    std::size_t gap = std::size_t (aligned - payload);
    // A gap below 32 bytes cannot become a free block. With 64-byte alignment a gap of 8 moves on
    // by max (24, 64) to 72, and the front block then holds 64 bytes.
    if (gap != 0 && gap < gapMinimum)
    {
        const std::size_t step = std::max (gapMinimum - gap, align);
        aligned = static_cast<char*> (alignPointer (aligned + step, align));
        gap = std::size_t (aligned - payload);
    }
    if (gap != 0)
        b = trimFreeLeading (c, b, gap);
    return useBlock (c, b, size);
}

void* tlsf_realloc (tlsf_t tlsf, void* ptr, std::size_t size)
{
    Control* c = controlOf (tlsf);
    if (ptr != nullptr && size == 0)
    {
        tlsf_free (tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_malloc (tlsf, size);

    Block* b = blockOf (ptr);
    const std::size_t adjusted = adjustRequest (size, alignment);
    if (adjusted == 0)
        return nullptr; // too large for any block; the old block stays as it was

    Block* next = nextPhysical (b);
    const std::size_t current = sizeOf (b);
    // Absorbing the neighbour also gains its size word: 104 with a free 88 behind it can grow to
    // 200.
    const std::size_t combined = current + sizeOf (next) + sizeWordOverhead;
    if (adjusted > current && (! isFree (next) || adjusted > combined))
    {
        // The old block is freed only after the copy, so a failed allocation leaves it as it was.
        void* moved = tlsf_malloc (tlsf, size);
        if (moved != nullptr)
        {
            std::memcpy (moved, ptr, std::min (current, size));
            tlsf_free (tlsf, ptr);
        }
        return moved;
    }
    if (adjusted > current)
    {
        mergeNext (c, b);
        // The block after the absorbed neighbour still carries the previous-free flag, which this
        // clears.
        markUsed (b);
    }
    trimUsed (c, b, adjusted);
    return ptr;
}

void tlsf_free (tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* c = controlOf (tlsf);
    Block* b = blockOf (ptr);
    // Marking first sets the previous-free flag of the next block, which merging leaves alone;
    // listing comes last because the class depends on the merged size.
    markFree (b);
    b = mergePrevious (c, b);
    b = mergeNext (c, b);
    insertBlock (c, b);
}

std::size_t tlsf_block_size (void* ptr) { return ptr == nullptr ? 0 : sizeOf (blockOf (ptr)); }

std::size_t tlsf_size() { return sizeof (Control); }
std::size_t tlsf_align_size() { return alignment; }
std::size_t tlsf_block_size_min() { return minimumBlock; }
std::size_t tlsf_block_size_max() { return maximumBlock; }
std::size_t tlsf_pool_overhead() { return poolOverhead; }
std::size_t tlsf_alloc_overhead() { return sizeWordOverhead; }

void tlsf_default_walker (void* ptr, std::size_t size, int used, void*)
{
    std::printf ("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", unsigned (size),
                 static_cast<void*> (blockOf (ptr)));
}

void tlsf_walk_pool (pool_t pool, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = tlsf_default_walker;
    Block* b = blockAt (pool, -std::ptrdiff_t (sizeWordOverhead));
    while (b != nullptr && ! isLast (b))
    {
        // The step to the next block reads this one's size after the call, so a walker must not
        // change it.
        walker (payloadOf (b), sizeOf (b), isFree (b) ? 0 : 1, user);
        b = nextPhysical (b);
    }
}

int tlsf_check (tlsf_t tlsf)
{
    Control* c = controlOf (tlsf);
    // Each broken rule lowers the result by one; 0 means that the bitmaps, the lists and the
    // listed blocks agree.
    int status = 0;
    for (int fl = 0; fl < int (firstLevelCount); ++fl)
    {
        for (int sl = 0; sl < int (secondLevelCount); ++sl)
        {
            const bool flBit = (c->firstLevelBitmap & (1u << fl)) != 0;
            const bool slBit = (c->secondLevelBitmaps[fl] & (1u << sl)) != 0;
            Block* b = c->heads[fl][sl];

            if (! flBit && slBit)
                --status; // second-level bit without first-level bit
            if (! slBit && b != &c->nullBlock)
                --status; // list without its bit
            if (slBit && b == &c->nullBlock)
                --status; // bit without a list

            for (; b != &c->nullBlock; b = b->nextFree)
            {
                if (! isFree (b))
                    --status;
                if (isPreviousFree (b))
                    --status; // free neighbours were not merged
                if (isFree (nextPhysical (b)))
                    --status;
                if (! isPreviousFree (nextPhysical (b)))
                    --status;
                if (sizeOf (b) < minimumBlock)
                    --status;
                int bfl, bsl;
                classOf (sizeOf (b), bfl, bsl);
                if (bfl != fl || bsl != sl)
                    --status; // listed in the wrong class
            }
        }
    }
    return status;
}

int tlsf_check_pool (pool_t pool)
{
    // A pool's first block has no free predecessor, so the walk starts with a previous state of 0.
    int state[2] = { 0, 0 };
    tlsf_walk_pool (pool, checkWalker, state);
    return state[1];
}
} // namespace Corvane
