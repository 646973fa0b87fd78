#pragma once

#include "Modulation/ComputedModulationSource.h"
#include "Modulation/DeletedAtShutdownSingleton.h"
#include "Modulation/ModulationSourceOff.h"

namespace Corvane
{
/** The process-wide sources that belong to no channel: Off, Tempo, the performance's counts,
    Poly Legato, Patch Voice Count, and the performance's vector envelope and physics pad. */
class BuiltInModulationSources : public DeletedAtShutdownSingleton<BuiltInModulationSources>
{
public:
    /** The source of an id that resolves the same in every context (0, 1, 2, 3, 309), or null. */
    ModulationSource* find (std::int32_t id) noexcept;

    /** Id 0. */
    ModulationSourceOff off;
    /** Id 1: log2 (tempo / 120 BPM). */
    ComputedModulationSource tempo;
    /** Id 2. */
    ComputedModulationSource performanceNoteCount;
    /** Id 3. */
    ComputedModulationSource performanceVoiceCount;
    /** Id 309: 1 in lanes whose voice started legato. */
    ComputedModulationSource polyLegato;
    /** Id 310, answered by the voice context. */
    ComputedModulationSource patchVoiceCount;
    /** Ids 439..442, answered by the performance context. */
    ComputedModulationSource performanceVectorEG;
    /** Ids 443..446, answered by the performance context. */
    ComputedModulationSource performanceOrreryPhysics;

private:
    friend class DeletedAtShutdownSingleton<BuiltInModulationSources>;
    BuiltInModulationSources();
};

} // namespace Corvane
