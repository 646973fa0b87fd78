#pragma once

namespace Corvane
{
class Context;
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
} // namespace Corvane::TestInstrument
