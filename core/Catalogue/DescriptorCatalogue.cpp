#include "Catalogue/DescriptorCatalogue.h"

namespace Corvane
{
namespace
{
// Filled during static initialisation only, so it needs no lock.
std::vector<DescriptorCatalogue::Area>& registeredAreas()
{
    static std::vector<DescriptorCatalogue::Area> areas;
    return areas;
}
} // namespace

DescriptorCatalogue::Registration::Registration (const char* name, EntryListFunction getEntries)
{
    registeredAreas().push_back ({ name, getEntries });
}

void DescriptorCatalogue::build()
{
    for (const auto& area : registeredAreas())
        area.getEntries();
}

std::vector<DescriptorCatalogue::Area> DescriptorCatalogue::getAreas()
{
    return registeredAreas();
}

DescriptorCatalogue::EntryList DescriptorCatalogue::getAllEntries()
{
    EntryList all;
    for (const auto& area : registeredAreas())
    {
        const auto& entries = area.getEntries();
        all.insert (all.end(), entries.begin(), entries.end());
    }
    return all;
}
} // namespace Corvane
