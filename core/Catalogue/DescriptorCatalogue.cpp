#include "Catalogue/DescriptorCatalogue.h"

#include "Catalogue/ArpeggiatorDescriptors.h"
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Catalogue/OscillatorDescriptors.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Catalogue/SystemDescriptors.h"
#include "Catalogue/WaveSequencingDescriptors.h"

#include <array>

namespace Corvane
{
namespace
{
// Named here rather than by static objects in each area's file, which the linker drops from a
// static library when nothing else refers to them. The order fixes the registry ids.
const std::array areas {
    DescriptorCatalogue::Area { "Arpeggiator", &ArpeggiatorDescriptors::getEntries },
    DescriptorCatalogue::Area { "Generic", &GenericDescriptors::getEntries },
    DescriptorCatalogue::Area { "Modulators", &ModulatorDescriptors::getEntries },
    DescriptorCatalogue::Area { "Oscillator", &OscillatorDescriptors::getEntries },
    DescriptorCatalogue::Area { "Performance", &PerformanceDescriptors::getEntries },
    DescriptorCatalogue::Area { "System", &SystemDescriptors::getEntries },
    DescriptorCatalogue::Area { "WaveSequencing", &WaveSequencingDescriptors::getEntries },
};
} // namespace

void DescriptorCatalogue::build()
{
    for (const auto& area : areas)
        area.getEntries();
}

std::vector<DescriptorCatalogue::Area> DescriptorCatalogue::getAreas()
{
    return { areas.begin(), areas.end() };
}

DescriptorCatalogue::EntryList DescriptorCatalogue::getAllEntries()
{
    EntryList all;
    for (const auto& area : areas)
    {
        const auto& entries = area.getEntries();
        all.insert (all.end(), entries.begin(), entries.end());
    }
    return all;
}
} // namespace Corvane
