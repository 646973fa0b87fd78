/*
 * Checks the convenience calls of SoundLibraryBase against a stub that holds one collection.
 * Single-row calls enter through the base class and arrive at the overridden set-based methods,
 * whose arguments the stub keeps for comparison. Preload changes reach a listener that collects
 * the flags.
 */
#include "Library/SoundLibraryBase.h"

#include "SoundLibraryStub.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;

namespace
{
/** Knows one collection and answers row id 0 for every UUID, as the local library does for one
    that is not in its table. */
struct OneCollectionLibrary : CorvaneTest::SoundLibraryStub
{
    using SoundLibraryBase::updateMetadata;

    // Members are initialised before this body runs, so collection already has its UUID although
    // it is declared further down.
    OneCollectionLibrary() { sampleCollections[collection] = { "Bank", "User", 10, 20, false }; }

    bool getRowIdsForUuids (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& rowIds) override
    {
        rowIds.assign (uuids.size(), 0);
        return true;
    }

    bool updateMetadata (const RowIdSet& rowIds, std::set<std::int32_t> columns, const Record&) override
    {
        updated = rowIds;
        updatedColumns = std::move (columns);
        return true;
    }

    const Uuid collection = Uuid::parseOrNull ("5a756269-0200-0000-0001-0100ffffffff");
    RowIdSet updated;
    std::set<std::int32_t> updatedColumns;
};

struct PreloadCalls : SoundLibraryBase::Listener
{
    void sampleCollectionPreloadChanged (SoundLibraryBase&, const Uuid&, bool preload) override { flags.push_back (preload); }
    std::vector<bool> flags;
};
} // namespace

TEST (SoundLibraryBase, ConvenienceOperationsOverTheInterface)
{
    // Boundaries are half-open pairs: 5, 6, 7 become 5 to 8, and 9 becomes 9 to 10. The largest
    // value has no representable end and adds no range.
    const auto set = SoundLibraryBase::toRowIdSet ({ 9, 5, 6, 7, std::numeric_limits<std::int64_t>::max() });
    EXPECT_EQ (set.getBoundaries(), (std::vector<std::int64_t> { 5, 8, 9, 10 }));

    OneCollectionLibrary library;
    std::int64_t rowId = -1;
    EXPECT_TRUE (library.getRowIdForUuid (Uuid::parseOrNull ("01234567-89ab-4def-8123-456789abcdef"), rowId));
    EXPECT_EQ (rowId, 0);

    // The stub's using declaration keeps this single-row overload visible, since the override
    // would otherwise hide it.
    ASSERT_TRUE (library.updateMetadata (std::int64_t { 12 }, { 3 }, {}));
    EXPECT_EQ (library.updated.getBoundaries(), (std::vector<std::int64_t> { 12, 13 }));
    EXPECT_EQ (library.updatedColumns, std::set<std::int32_t> { 3 });

    // The preload flag of a known collection changes once; an unknown collection changes nothing.
    PreloadCalls calls;
    library.addListener (&calls);
    EXPECT_TRUE (library.setSampleCollectionPreload (library.collection, true));
    EXPECT_TRUE (library.setSampleCollectionPreload (library.collection, true));
    EXPECT_TRUE (library.setSampleCollectionPreload (Uuid(), false));
    EXPECT_EQ (calls.flags, std::vector<bool> { true });
    EXPECT_TRUE (library.getSampleCollections().at (library.collection).preload);
    // The listener is a local that is destroyed before the library, so it is taken out first.
    library.removeListener (&calls);
}
