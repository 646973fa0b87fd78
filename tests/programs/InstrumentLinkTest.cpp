// Linked like zubi-instrument and naming no area of the catalogue: every entry must still be built.

#include "Catalogue/DescriptorCatalogue.h"
#include "Parameter/ServerParameterDescriptor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Corvane::DescriptorCatalogue;

TEST (InstrumentLink, TheWholeCatalogueIsBuilt)
{
    DescriptorCatalogue::build();

    const auto areas = DescriptorCatalogue::getAreas();
    EXPECT_GE (areas.size(), 7u);
    for (const auto& area : areas)
        EXPECT_FALSE (area.getEntries().empty()) << area.name;

    // 229 entries when the catalogue was first counted; it only grows.
    const auto entries = DescriptorCatalogue::getAllEntries();
    EXPECT_GE (entries.size(), 229u);

    std::set<std::int64_t> ids;
    for (const auto* entry : entries)
    {
        ASSERT_NE (entry, nullptr);
        ids.insert (entry->getId());
    }
    EXPECT_EQ (ids.size(), entries.size()) << "two entries share a registry id";
}
} // namespace
