/*
 * Gives the whole process one vector-envelope source and one physics source, each a local static
 * built on its first request and answering zero in every lane.
 */
#include "Modulation/PerformanceModulatorSources.h"

namespace Corvane
{
namespace
{
class FourOutputSource : public ModulationSource
{
public:
    using ModulationSource::ModulationSource;
    Lanes getValue (const ModulationSourceData&, std::int32_t) const override { return {}; }
    // Outputs 0 to 3 exist; -1 and 4 do not.
    bool hasOutput (std::int32_t outputIndex) const override { return outputIndex >= 0 && outputIndex < 4; }
};
} // namespace

ModulationSource& PerformanceModulatorSources::getVectorEG()
{
    static FourOutputSource source ("Performance Vector EG");
    return source;
}

ModulationSource& PerformanceModulatorSources::getOrreryPhysics()
{
    static FourOutputSource source ("Performance Orrery Physics");
    return source;
}
} // namespace Corvane
