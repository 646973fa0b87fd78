#pragma once

#include <cstddef>

namespace Corvane
{
/** Two-level segregated fit allocator over caller-supplied memory.

    Free blocks are kept in size classes of a first and a second level with bitmaps of the
    non-empty classes, so allocation and release take constant time and never call the system
    allocator. Blocks carry boundary tags and are merged with free neighbours at once on release.
    There is no lock: the caller serialises every call. */

/** Handle of an allocator: the address of its control structure. */
using tlsf_t = void*;
/** Handle of a pool: the start of the memory given to the pool. */
using pool_t = void*;
/** Called once per block by tlsf_walk_pool with the payload address, its usable size, whether
    it is in use and the caller's pointer. */
using tlsf_walker = void (*) (void* ptr, std::size_t size, int used, void* user);

/** Places a control structure at the start of mem (8-byte aligned) with no pool; null when
    mem is not aligned. */
tlsf_t tlsf_create (void* mem);
/** Places a control structure at the start of mem and one pool in the rest of the bytes; null
    when either cannot be set up. */
tlsf_t tlsf_create_with_pool (void* mem, std::size_t bytes);
/** Ends the use of an allocator; the memory stays the caller's, so nothing is freed. */
void tlsf_destroy (tlsf_t tlsf);
/** The pool that tlsf_create_with_pool placed behind the control structure. */
pool_t tlsf_get_pool (tlsf_t tlsf);

/** Adds bytes of mem as a further pool; null when mem is not aligned or the size is out of range. */
pool_t tlsf_add_pool (tlsf_t tlsf, void* mem, std::size_t bytes);
/** Takes back a pool added before; every block of it must be free. */
void tlsf_remove_pool (tlsf_t tlsf, pool_t pool);

/** Allocates bytes with 8-byte alignment; null when nothing fits or bytes is 0. */
void* tlsf_malloc (tlsf_t tlsf, std::size_t bytes);
/** Allocates bytes at an address that is a multiple of align (a power of two). */
void* tlsf_memalign (tlsf_t tlsf, std::size_t align, std::size_t bytes);
/** Resizes a block, in place when its free neighbour allows, else by moving its contents; null
    ptr allocates, size 0 frees. Null when no block of the new size exists (ptr stays valid). */
void* tlsf_realloc (tlsf_t tlsf, void* ptr, std::size_t size);
/** Releases a block; null is ignored. */
void tlsf_free (tlsf_t tlsf, void* ptr);

/** Usable size of an allocated block; 0 for null. */
std::size_t tlsf_block_size (void* ptr);

/** Bytes taken by the control structure. */
std::size_t tlsf_size();
/** Alignment of blocks and of pool memory. */
std::size_t tlsf_align_size();
/** Smallest block size. */
std::size_t tlsf_block_size_min();
/** Largest block size. */
std::size_t tlsf_block_size_max();
/** Bytes a pool needs beyond its blocks (leading header and the end sentinel). */
std::size_t tlsf_pool_overhead();
/** Bytes each allocation needs beyond its payload (the size word). */
std::size_t tlsf_alloc_overhead();

/** Calls walker (tlsf_default_walker when null) for every block of the pool in address order. */
void tlsf_walk_pool (pool_t pool, tlsf_walker walker, void* user);
/** Prints one line per block on the standard output. */
void tlsf_default_walker (void* ptr, std::size_t size, int used, void* user);

/** Checks the free lists and bitmaps of the allocator: 0 when consistent, else negative. */
int tlsf_check (tlsf_t tlsf);
/** Checks the physical chain of blocks of a pool: 0 when consistent, else negative. */
int tlsf_check_pool (pool_t pool);
} // namespace Corvane
