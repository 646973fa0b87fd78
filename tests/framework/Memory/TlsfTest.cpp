/*
 * Drives the tlsf allocator through its C functions and compares what it does with exact block
 * sizes and addresses. The tests place a control structure of 6536 bytes in memory of their own,
 * with the pool behind it, allocate and free there, and then judge the result by the allocator's
 * own checks and by a walk over the pool's blocks. The expected sizes follow from 16 bytes of
 * overhead for a pool, 8 for a further block, and payloads rounded up to 8 with 24 as the least.
 * Where all blocks are freed again, one free block must remain, which shows that neighbours were
 * merged.
 */
#include "Memory/Tlsf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Corvane;

namespace
{
// One block as the pool walk reports it: ptr is the payload, and size counts the payload without
// the size word in front of it.
struct BlockInfo
{
    void* ptr;
    std::size_t size;
    bool used;
};

// Lists the pool's blocks from front to back, an order the tests rely on when they index the
// result. The callback captures nothing, so that it converts to a plain function pointer; the
// vector reaches it through the user argument.
std::vector<BlockInfo> blocksOf (pool_t pool)
{
    std::vector<BlockInfo> blocks;
    tlsf_walk_pool (
        pool, [] (void* p, std::size_t s, int used, void* user) {
            static_cast<std::vector<BlockInfo>*> (user)->push_back ({ p, s, used != 0 });
        },
        &blocks);
    return blocks;
}

/** Owns 8-byte aligned memory holding one allocator with one pool. */
class TlsfArena
{
public:
    // The word count is rounded up, so 7536 bytes take 942 words and 7537 take 943, while the
    // allocator is told the exact byte count. The handle points into the vector's memory, so a
    // copied arena would still work on the original's; it stays null if the creation is refused.
    explicit TlsfArena (std::size_t bytes) : memory ((bytes + 7) / 8)
    {
        tlsf = tlsf_create_with_pool (memory.data(), bytes);
    }

    std::vector<std::uint64_t> memory;
    tlsf_t tlsf = nullptr;
};
} // namespace

TEST (Tlsf, ReportsItsParameters)
{
    EXPECT_EQ (tlsf_size(), 6536u);
    EXPECT_EQ (tlsf_align_size(), 8u);
    EXPECT_EQ (tlsf_block_size_min(), 24u);
    // The shift needs the wider type, as 32 places are too many for a 32-bit int.
    EXPECT_EQ (tlsf_block_size_max(), std::size_t (1) << 32);
    EXPECT_EQ (tlsf_pool_overhead(), 16u);
    EXPECT_EQ (tlsf_alloc_overhead(), 8u);
}

TEST (Tlsf, CreateWithPoolGivesOneFreeBlockBehindTheControlStructure)
{
    TlsfArena arena (6536 + 1000);
    ASSERT_NE (arena.tlsf, nullptr);
    pool_t pool = tlsf_get_pool (arena.tlsf);
    EXPECT_EQ (static_cast<char*> (pool), reinterpret_cast<char*> (arena.memory.data()) + 6536);

    const auto blocks = blocksOf (pool);
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_FALSE (blocks[0].used);
    EXPECT_EQ (blocks[0].ptr, static_cast<char*> (pool) + 8); // behind the block's size word
    // 1000 - 16 leaves 984, a multiple of 8 already, so nothing is rounded off.
    EXPECT_EQ (blocks[0].size, 1000u - 16u - (1000u - 16u) % 8u);
    EXPECT_EQ (tlsf_check (arena.tlsf), 0);
    EXPECT_EQ (tlsf_check_pool (pool), 0);
}

TEST (Tlsf, RequestSizesAreAdjusted)
{
    TlsfArena arena (64 * 1024);
    struct Case
    {
        std::size_t request;
        std::size_t blockSize; // 0: no block
    };
    // Requests round up to 8 and to at least 24: 1 gives 24, 25 gives 32, 100 gives 104. 2^32 - 7
    // rounds up to 2^32, which is no longer below the limit. The arena of 64 KiB could not serve
    // the last two in any case.
    const Case cases[] = { { 0, 0 }, { 1, 24 }, { 24, 24 }, { 25, 32 }, { 100, 104 }, { 1000, 1000 },
                           { (std::size_t (1) << 32) - 7, 0 }, { std::size_t (1) << 33, 0 } };
    for (const auto& c : cases)
    {
        void* p = tlsf_malloc (arena.tlsf, c.request);
        SCOPED_TRACE (c.request);
        if (c.blockSize == 0)
            EXPECT_EQ (p, nullptr);
        else
        {
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % 8, 0u);
            EXPECT_EQ (tlsf_block_size (p), c.blockSize);
        }
        // Reached with null too, for the refused requests. Freeing after each case gives the next
        // one the whole pool again.
        tlsf_free (arena.tlsf, p);
    }
    EXPECT_EQ (tlsf_block_size (nullptr), 0u);
    EXPECT_EQ (tlsf_check (arena.tlsf), 0);
}

TEST (Tlsf, RefusesBadMemoryWithItsMessages)
{
    // The alignment is fixed so that an offset of 4 is sure to be misaligned.
    alignas (8) static char memory[8192];

    testing::internal::CaptureStdout();
    EXPECT_EQ (tlsf_create (memory + 4), nullptr);
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "tlsf_create: Memory must be aligned to 8 bytes.\n");

    // Room for the control structure and the overhead, but not for one 24-byte block.
    testing::internal::CaptureStdout();
    // The pool part is 32 bytes, while the message asks for 0x28, which is 40: 16 of overhead and
    // a block of 24.
    EXPECT_EQ (tlsf_create_with_pool (memory, 6536 + 16 + 16), nullptr);
    EXPECT_EQ (testing::internal::GetCapturedStdout(),
               "tlsf_add_pool: Memory size must be between 0x28 and 0x100000000 bytes.\n");

    // Sets up the control structure anew on the same memory, this time without a pool.
    tlsf_t t = tlsf_create (memory);
    ASSERT_NE (t, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ (tlsf_add_pool (t, memory + 6536 + 4, 1000), nullptr);
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "tlsf_add_pool: Memory must be aligned by 8 bytes.\n");

    testing::internal::CaptureStdout();
    EXPECT_NE (tlsf_add_pool (t, memory + 6536, 40), nullptr); // exactly the smallest pool
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    EXPECT_NE (tlsf_malloc (t, 24), nullptr);
    // The 40 bytes held a single block of 24, which is taken, so even one byte finds no room.
    EXPECT_EQ (tlsf_malloc (t, 1), nullptr);
}

TEST (Tlsf, FreeingNeighboursLeavesOneFreeBlock)
{
    TlsfArena arena (6536 + 4096);
    pool_t pool = tlsf_get_pool (arena.tlsf);
    // The three blocks take 104, 200 and 304 bytes and lie one behind the other, with the free
    // rest of the pool behind c.
    void* a = tlsf_malloc (arena.tlsf, 100);
    void* b = tlsf_malloc (arena.tlsf, 200);
    void* c = tlsf_malloc (arena.tlsf, 300);
    ASSERT_TRUE (a && b && c);

    tlsf_free (arena.tlsf, a);
    tlsf_free (arena.tlsf, b);
    auto blocks = blocksOf (pool);
    ASSERT_EQ (blocks.size(), 3u);
    EXPECT_FALSE (blocks[0].used);
    EXPECT_EQ (blocks[0].ptr, a);
    // The size word between the two blocks becomes payload when they merge: 104 + 8 + 200 = 312.
    EXPECT_EQ (blocks[0].size, 104u + 8u + 200u);
    EXPECT_TRUE (blocks[1].used);
    EXPECT_FALSE (blocks[2].used);

    // Freeing the middle block merges on both sides into the whole pool again.
    tlsf_free (arena.tlsf, c);
    blocks = blocksOf (pool);
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_EQ (blocks[0].size, 4096u - 16u);
    EXPECT_EQ (tlsf_check (arena.tlsf), 0);
    EXPECT_EQ (tlsf_check_pool (pool), 0);
}

TEST (Tlsf, MemalignGivesAlignedBlocks)
{
    TlsfArena arena (1 << 20);
    std::vector<void*> blocks;
    for (std::size_t align : { 1, 8, 16, 32, 64, 256, 4096 })
        for (std::size_t size : { 1, 24, 100, 5000 })
        {
            void* p = tlsf_memalign (arena.tlsf, align, size);
            ASSERT_NE (p, nullptr);
            // Alignments below 8 still give 8, the allocator's own alignment, hence the larger of
            // the two.
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % std::max<std::size_t> (align, 8), 0u);
            EXPECT_GE (tlsf_block_size (p), size);
            // Filling the whole request would run into the next block's size word if the block
            // were too short, which the checks below could then notice.
            std::memset (p, 0xAB, size);
            blocks.push_back (p);
        }
    EXPECT_EQ (tlsf_check (arena.tlsf), 0);
    EXPECT_EQ (tlsf_check_pool (tlsf_get_pool (arena.tlsf)), 0);
    for (void* p : blocks)
        tlsf_free (arena.tlsf, p);
    // Placing an aligned block may leave a free gap in front of it; those gaps must have merged
    // back as well.
    EXPECT_EQ (blocksOf (tlsf_get_pool (arena.tlsf)).size(), 1u);
}

TEST (Tlsf, ReallocGrowsInPlaceOrMovesKeepingTheContents)
{
    TlsfArena arena (64 * 1024);
    // A realloc of null allocates, as malloc would.
    char* a = static_cast<char*> (tlsf_realloc (arena.tlsf, nullptr, 64));
    ASSERT_NE (a, nullptr);
    for (int i = 0; i < 64; ++i)
        a[i] = char (i);

    // The tail of the pool is free behind a: grows in place.
    char* grown = static_cast<char*> (tlsf_realloc (arena.tlsf, a, 1000));
    EXPECT_EQ (grown, a);
    EXPECT_GE (tlsf_block_size (grown), 1000u);

    // A used block behind it forces a move.
    void* blocker = tlsf_malloc (arena.tlsf, 16);
    // The block holds 1000 bytes and the blocker sits right behind it, so 4000 bytes fit only
    // elsewhere. Only the 64 bytes that were set are compared afterwards.
    char* moved = static_cast<char*> (tlsf_realloc (arena.tlsf, grown, 4000));
    ASSERT_NE (moved, nullptr);
    EXPECT_NE (moved, grown);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (moved[i], char (i));

    // Too large: nothing happens to the block.
    EXPECT_EQ (tlsf_realloc (arena.tlsf, moved, std::size_t (1) << 33), nullptr);
    EXPECT_EQ (moved[63], char (63));

    // Shrinking stays in place and gives the cut-off tail back to the pool; 10 bytes still take
    // the least block of 24.
    char* shrunk = static_cast<char*> (tlsf_realloc (arena.tlsf, moved, 10));
    EXPECT_EQ (shrunk, moved);
    EXPECT_EQ (tlsf_block_size (shrunk), 24u);
    // A size of 0 frees the block and returns null, so it must not be freed again; the single
    // block at the end confirms it.
    EXPECT_EQ (tlsf_realloc (arena.tlsf, shrunk, 0), nullptr);
    tlsf_free (arena.tlsf, blocker);
    EXPECT_EQ (tlsf_check (arena.tlsf), 0);
    EXPECT_EQ (blocksOf (tlsf_get_pool (arena.tlsf)).size(), 1u);
}

// Plays random calls against a map that models which blocks are live, how large each request was
// and which byte fills it. Any overlap, changed content or broken list shows up as a difference
// from the model.
TEST (Tlsf, RandomAllocateAndFreeStaysConsistent)
{
    const std::size_t poolBytes = 8 << 20;
    TlsfArena arena (6536 + poolBytes);
    pool_t pool = tlsf_get_pool (arena.tlsf);
    std::mt19937 random (1234);
    std::map<char*, std::pair<std::size_t, unsigned char>> live; // block -> size, fill byte
    std::size_t failures = 0;

    // Samples each 61st byte and the last one, to stay quick on large blocks: for 100 bytes these
    // are 0, 61 and 99. The size must not be 0, which holds here because requests start at 24.
    auto verify = [] (char* p, std::size_t size, unsigned char fill) {
        for (std::size_t i = 0; i < size; i += 61)
            if (static_cast<unsigned char> (p[i]) != fill)
                return false;
        return static_cast<unsigned char> (p[size - 1]) == fill;
    };

    for (int step = 0; step < 20000; ++step)
    {
        // 0 asks for an aligned block, 1 to 5 for a plain one, 6 to 8 free a block and 9
        // reallocates one. With nothing live, 6 to 9 allocate as well.
        const unsigned action = random() % 10;
        if (action < 6 || live.empty())
        {
            // Mostly 24 to 535 bytes; about one request in eight may reach 1 MiB and 23 bytes.
            std::size_t size = 24 + random() % ((random() % 8 == 0) ? (1 << 20) : 512);
            char* p;
            if (action == 0)
                p = static_cast<char*> (tlsf_memalign (arena.tlsf, std::size_t (16) << (random() % 6), size));
            else
                p = static_cast<char*> (tlsf_malloc (arena.tlsf, size));
            // Allocations are drawn about twice as often as frees, so the pool may fill up; a null
            // is counted and not taken as an error.
            if (p == nullptr)
            {
                ++failures;
                continue;
            }
            ASSERT_GE (tlsf_block_size (p), size);
            // The live blocks do not overlap one another, so comparing with the nearest one on
            // either side is enough. A block handed out twice has its own address as next and
            // fails as well.
            auto next = live.lower_bound (p);
            if (next != live.end())
            {
                ASSERT_LE (p + size, next->first) << "overlaps the next live block";
            }
            if (next != live.begin())
            {
                auto prev = std::prev (next);
                ASSERT_LE (prev->first + prev->second.first, p) << "overlaps the previous live block";
            }
            const auto fill = static_cast<unsigned char> (random());
            std::memset (p, fill, size);
            live[p] = { size, fill };
        }
        else
        {
            auto it = live.begin();
            std::advance (it, random() % live.size());
            ASSERT_TRUE (verify (it->first, it->second.first, it->second.second)) << "block contents changed";
            if (action == 9)
            {
                const std::size_t size = 24 + random() % 4096;
                char* p = static_cast<char*> (tlsf_realloc (arena.tlsf, it->first, size));
                // A failed realloc leaves the old block valid, so its entry stays in the map.
                if (p == nullptr)
                    continue;
                // Only the smaller of the two sizes survives: from 500 to 200 bytes, and from 200
                // to 500, the first 200 are compared. The fill byte is copied before the erase,
                // which ends the iterator's validity.
                const std::size_t kept = std::min (size, it->second.first);
                const auto fill = it->second.second;
                live.erase (it);
                ASSERT_TRUE (verify (p, kept, fill)) << "realloc lost contents";
                std::memset (p, fill, size);
                live[p] = { size, fill };
            }
            else
            {
                tlsf_free (arena.tlsf, it->first);
                live.erase (it);
            }
        }
        if (step % 500 == 0)
        {
            ASSERT_EQ (tlsf_check (arena.tlsf), 0) << "step " << step;
            ASSERT_EQ (tlsf_check_pool (pool), 0) << "step " << step;
        }
    }
    EXPECT_LT (failures, 20000u);
    // Freeing changes the pool but not the map, so the loop may go on over it.
    for (auto& [p, info] : live)
    {
        ASSERT_TRUE (verify (p, info.first, info.second));
        tlsf_free (arena.tlsf, p);
    }
    EXPECT_EQ (tlsf_check (arena.tlsf), 0);
    const auto blocks = blocksOf (pool);
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_EQ (blocks[0].size, poolBytes - 16);
}

TEST (Tlsf, CheckFindsCorruption)
{
    TlsfArena arena (6536 + 4096);
    void* a = tlsf_malloc (arena.tlsf, 100);
    void* b = tlsf_malloc (arena.tlsf, 100);
    ASSERT_TRUE (a && b);
    // Overwrite a's size word (the word before its payload) as a buffer overrun of its predecessor would.
    reinterpret_cast<std::size_t*> (b)[-1] |= 1; // b now claims to be free without being listed
    EXPECT_LT (tlsf_check_pool (tlsf_get_pool (arena.tlsf)), 0);
}

TEST (Tlsf, DefaultWalkerPrintsOneLinePerBlock)
{
    TlsfArena arena (6536 + 4096);
    void* a = tlsf_malloc (arena.tlsf, 40);
    testing::internal::CaptureStdout();
    // Without a walker of the caller's, a built-in one prints each block to stdout.
    tlsf_walk_pool (tlsf_get_pool (arena.tlsf), nullptr, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();

    char expected[256];
    // The size is printed in hexadecimal, so 40 reads 28. The second address is the block
    // header's, 16 bytes in front of the payload.
    std::snprintf (expected, sizeof expected, "\t%p used size: 28 (%p)\n", a, static_cast<void*> (static_cast<char*> (a) - 16));
    // Only the first line is compared in full; the second belongs to the free rest of the pool.
    EXPECT_EQ (out.substr (0, std::strlen (expected)), expected);
    EXPECT_NE (out.find (" free size: "), std::string::npos);
    EXPECT_EQ (std::count (out.begin(), out.end(), '\n'), 2);
}
