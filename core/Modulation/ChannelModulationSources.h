#pragma once

#include "Modulation/DeletedAtShutdownSingleton.h"
#include "Modulation/ModulationSource.h"

#include <array>
#include <memory>
#include <vector>

namespace Corvane
{
/** The process-wide sources of a MIDI channel's state, ids 5..255: 119 unipolar and 119 bipolar
    controllers, pitch bend, both pressures, the gate and trigger flags, note number, the three
    velocities and the program's note and voice counts. They keep no state: every value comes
    from the data they are given, so one instance serves every channel and voice. */
class ChannelModulationSources : public DeletedAtShutdownSingleton<ChannelModulationSources>
{
public:
    /** The first id of the table (which itself maps to no source). */
    static constexpr std::int32_t firstId = 4;
    /** The last id of the table. */
    static constexpr std::int32_t lastId = 255;

    /** The source of an id, or null (for 4 and ids outside 5..255). */
    ModulationSource* find (std::int32_t id) const noexcept;

    /** Every source, in the order they were made. */
    const std::vector<std::unique_ptr<ModulationSource>>& getSources() const noexcept { return sources; }

private:
    friend class DeletedAtShutdownSingleton<ChannelModulationSources>;
    ChannelModulationSources();

    std::vector<std::unique_ptr<ModulationSource>> sources;
    std::array<ModulationSource*, lastId + 1> byId {};
};

} // namespace Corvane
