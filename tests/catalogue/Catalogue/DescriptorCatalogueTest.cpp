#include "Catalogue/DescriptorCatalogue.h"
#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"
#include "Parameter/ParameterDescriptorMap.h"
#include "Parameter/ServerParameterDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

using namespace Corvane;

namespace
{
bool isCatalogueEntry (const DescriptorCatalogue::EntryList& all, const ServerParameterDescriptor* d)
{
    return std::find (all.begin(), all.end(), d) != all.end();
}
} // namespace

TEST (DescriptorCatalogue, EveryRegisteredDescriptorBelongsToAnAreaOrIsAnIntensity)
{
    DescriptorCatalogue::build();
    const auto all = DescriptorCatalogue::getAllEntries();
    ASSERT_FALSE (all.empty());

    auto& map = ParameterDescriptorMap::getInstance();
    std::size_t seen = 0;
    for (std::int64_t id = 1; id < map.getNextId(); ++id)
    {
        auto* d = map.find (id);
        if (d == nullptr)
            continue;
        ++seen;
        if (auto* intensity = dynamic_cast<ModulationIntensityParameterDescriptor*> (d))
            EXPECT_TRUE (isCatalogueEntry (all, dynamic_cast<const ServerParameterDescriptor*> (&intensity->getTarget())))
                << d->getName() << " aims at a descriptor outside the catalogue";
        else
            EXPECT_TRUE (isCatalogueEntry (all, d)) << "\"" << d->getName() << "\" (id " << id << ") is registered but listed by no area";
    }
    EXPECT_GE (seen, all.size());

    std::set<const ServerParameterDescriptor*> distinct (all.begin(), all.end());
    EXPECT_EQ (distinct.size(), all.size()) << "an entry is listed twice";
}

TEST (DescriptorCatalogue, EntriesAreRegisteredUnderDistinctIdsInConstructionOrder)
{
    for (const auto& area : DescriptorCatalogue::getAreas())
    {
        SCOPED_TRACE (area.name);
        const auto& entries = area.getEntries();
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ (ParameterDescriptorMap::getInstance().find (entries[i]->getId()), entries[i]);
            if (i > 0)
            {
                EXPECT_GT (entries[i]->getId(), entries[i - 1]->getId()) << entries[i]->getName();
            }
        }
    }
}

TEST (DescriptorCatalogue, SameNamedEntriesAreDistinctObjects)
{
    auto& modulatable = GenericDescriptors::percentHundredthsSignedModulatable();
    auto& plain = GenericDescriptors::percentHundredthsSigned();
    EXPECT_STREQ (modulatable.getName(), plain.getName());
    EXPECT_NE (&modulatable, &plain);
    EXPECT_NE (modulatable.getId(), plain.getId());
    EXPECT_EQ (ParameterDescriptorMap::getInstance().find (modulatable.getId()), &modulatable);
    EXPECT_EQ (ParameterDescriptorMap::getInstance().find (plain.getId()), &plain);
    EXPECT_TRUE (modulatable.canModulate());
    EXPECT_FALSE (plain.canModulate());
}

namespace
{
// Built before the catalogue in the child process, so the runtime destroys it after every entry.
struct TeardownReport
{
    int entries = 0;
    int goneWithRegistryAlive = 0;
    ~TeardownReport()
    {
        if (entries > 0 && goneWithRegistryAlive == entries)
            std::fprintf (stderr, "teardown clean\n");
        else
            std::fprintf (stderr, "teardown %d of %d\n", goneWithRegistryAlive, entries);
    }
};

TeardownReport& report()
{
    static TeardownReport instance;
    return instance;
}

struct DeletionCheck : ParameterDescriptor::Listener
{
    void parameterDescriptorDeleted (ParameterDescriptor& d) override
    {
        auto* map = ParameterDescriptorMap::getInstanceIfAlive();
        if (map != nullptr && map->find (d.getId()) == nullptr)
            ++report().goneWithRegistryAlive;
    }
};
} // namespace

TEST (DescriptorCatalogueDeathTest, EntriesUnregisterAtExitBeforeTheRegistryGoes)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            report();
            static DeletionCheck check;
            DescriptorCatalogue::build();
            for (auto* entry : DescriptorCatalogue::getAllEntries())
            {
                entry->addListener (&check);
                ++report().entries;
            }
            std::fprintf (stderr, "built %d\n", report().entries);
            std::exit (0);
        },
        ::testing::ExitedWithCode (0), "built [0-9]+\nteardown clean");
}
