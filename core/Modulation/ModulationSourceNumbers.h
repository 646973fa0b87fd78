#pragma once

#include "SubRate/Modulation/Modulation.pb.h"
#include "SubRate/Modulation/ModulationSource.pb.h"

#include <optional>

namespace Corvane
{
/** The stored source number of MIDI control change 1 to 119 used as a unipolar source: the
    controller number itself. 0 (no source) for any other controller. */
int unipolarControllerSource (int controller);

/** The stored source number of MIDI control change 1 to 119 used as a bipolar source: 127 plus
    the controller number. 0 (no source) for any other controller. */
int bipolarControllerSource (int controller);

/** The stored number of the source at a zero-based index of an indexed block, named by the
    block's `_FIRST` member (macros, modulators of each owner, step-sequencer lanes, voice-model
    sources). 0 (no source) when the member starts no block or the index lies outside it. */
int indexedSource (ZubiProtocolMessage::ModulationSource::Type firstOfBlock, int index);

/** The zero-based index of a stored source number inside the block that starts at `firstOfBlock`,
    or nothing when the number lies outside that block or the member starts no block. */
std::optional<int> indexInSourceBlock (ZubiProtocolMessage::ModulationSource::Type firstOfBlock, int sourceNumber);

/** Sets a routing's source: the embedded identifier and the copy of its output in
    `source_output_index`, which the writers keep equal. */
void setRoutingSource (ZubiProtocolMessage::Modulation& routing, int sourceNumber, int outputIndex);

/** Sets a routing's intensity-modulation source and the copy of its output in
    `intensity_mod_source_output_index`. */
void setRoutingIntensityModSource (ZubiProtocolMessage::Modulation& routing, int sourceNumber, int outputIndex);

/** The output of a routing's source as readers take it: the embedded `output_index`, or
    `source_output_index` when the embedded one is 0, so data that holds the output only in the
    routing reads the same. */
int routingSourceOutput (const ZubiProtocolMessage::Modulation& routing);

/** The output of a routing's intensity-modulation source, with the same fallback to
    `intensity_mod_source_output_index`. */
int routingIntensityModSourceOutput (const ZubiProtocolMessage::Modulation& routing);
} // namespace Corvane
