#pragma once

#include "Bank/Performance.pb.h"
#include "Bank/Program.pb.h"
#include "SubRate/Fx/Effect.pb.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Corvane
{
class Context;
class Program;
}

namespace Corvane::TestInstrument
{
/** Gives the test instrument's new sounds what the editor expects of the hardware, as the
    instrument's factory defaults of the types "Program" and "Performance" (written to the data
    folder's factory defaults and loaded; a user defaults file of a type is loaded instead):
    - a new program: one patch of the test voice model, three insert effects ("Off") and 25
      assignable macro modifiers;
    - a new performance: four instrument tracks, each holding that program, 11 macro modifiers,
      and on its main output's pre-fader rack a reverb ("Halcyra") then "Parametric EQ".
    Call once the voice model and the effect types are registered, before any performance loads. */
void installNewSoundDefaults (Context& context);

/** A new program as above; adjust (when given) changes the program object before it is written. */
void makeNewProgram (ZubiProtocolMessage::Program& message, const std::function<void (Program&)>& adjust = {});
/** A new performance as above whose layers hold these programs in turn. */
void makeNewPerformance (Context& context, const std::vector<ZubiProtocolMessage::Program>& layers,
                         ZubiProtocolMessage::Performance& performance);
/** An effect of a registered test type with its new object's data. */
void makeNewEffect (ZubiProtocolMessage::Effect& effect, std::int32_t typeIndex);
} // namespace Corvane::TestInstrument
