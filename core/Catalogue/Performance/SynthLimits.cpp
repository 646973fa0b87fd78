/*
 * Holds the active sizing limits in one file-local object, which the static getters read without
 * locking. setConfiguration() accepts a new set only when Validate() finds no broken rule, and
 * then replaces all values together. It has to run before anything is sized from the limits,
 * because a value read earlier does not follow the change.
 */
#include "Catalogue/Performance/SynthLimits.h"

#include <iostream>

namespace Corvane
{
namespace
{
// Written only before the model and its threads exist, read afterwards.
SynthLimits::Configuration active;

// Takes the condition for failure, not the rule itself, and returns its opposite, so true means
// that the rule holds.
bool check (bool failed, const char* text)
{
    if (failed)
        std::cerr << "Error: SynthLimits::Configuration::Validate(): " << text << std::endl;
    return ! failed;
}
} // namespace

bool SynthLimits::Configuration::Validate() const
{
    using B = UpperBounds;
    bool valid = true;
    // Unlike a chain of &&, the &= steps keep running after a failure, so one call reports each
    // broken rule.
    valid &= check (nominalMaxInstrumentTracks > B::NumInstrumentTracks,
                    "nominalMaxInstrumentTracks > UpperBounds::NumInstrumentTracks");
    // Widening to 64 bits keeps the sum from overflowing before the comparison. 16 instrument and
    // 2 aux tracks make 18 and pass; 16 and 3 fail.
    valid &= check (static_cast<std::int64_t> (nominalMaxInstrumentTracks) + nominalMaxAuxTracks > B::NumPerformanceTracks,
                    "nominalMaxInstrumentTracks + nominalMaxAuxTracks > UpperBounds::NumPerformanceTracks");
    // 96 voices fill 24 vectors; 98 leave a remainder of 2 and fail.
    valid &= check (maxNumVoices % NumVoiceLanes != 0, "maxNumVoices isn't divisible by VoiceVector::NumVoiceLanes");
    valid &= check (maxNumVoices > B::NumVoices, "maxNumVoices > UpperBounds::NumVoices");
    valid &= check (maxNumPatchesPerProgram > B::NumPatchesPerProgram, "maxNumPatchesPerProgram > UpperBounds::NumPatchesPerProgram");
    // Two performances can need slots at once: 160 patches each make 320 and pass, 161 make 322
    // and fail.
    valid &= check (static_cast<std::int64_t> (maxNumPatchesPerPerformance) * NumHvtPerformances > B::NumPatchSlots,
                    "maxNumPatchesPerPerformance * NumHvtPerformances > UpperBounds::NumPatchSlots");
    valid &= check (maxNumInsertEffectsPerRack > B::NumInsertEffectsPerRack, "maxNumInsertEffectsPerRack > UpperBounds::NumInsertEffectsPerRack");
    valid &= check (maxNumPerformanceEffects > B::NumPerformanceEffects, "maxNumPerformanceEffects > UpperBounds::NumPerformanceEffects");
    valid &= check (maxNumStreamingBuffers > B::NumStreamingBuffers, "maxNumStreamingBuffers > UpperBounds::NumStreamingBuffers");
    return valid;
}

void SynthLimits::setConfiguration (const Configuration& configuration)
{
    // A rejected set leaves the old limits whole; the caller gets no return value, only the lines
    // on stderr.
    if (configuration.Validate())
        active = configuration;
}

std::int32_t SynthLimits::getNominalMaxInstrumentTracks() noexcept { return active.nominalMaxInstrumentTracks; }
std::int32_t SynthLimits::getNominalMaxAuxTracks() noexcept { return active.nominalMaxAuxTracks; }
std::int32_t SynthLimits::getMaxNumPerformanceTracks() noexcept { return active.nominalMaxInstrumentTracks + active.nominalMaxAuxTracks; }
std::int32_t SynthLimits::getMaxNumVoices() noexcept { return active.maxNumVoices; }
std::int32_t SynthLimits::getMaxNumPatchesPerProgram() noexcept { return active.maxNumPatchesPerProgram; }
std::int32_t SynthLimits::getMaxNumPatchesPerPerformance() noexcept { return active.maxNumPatchesPerPerformance; }
std::int32_t SynthLimits::getMaxNumInsertEffectsPerRack() noexcept { return active.maxNumInsertEffectsPerRack; }
std::int32_t SynthLimits::getMaxNumPerformanceEffects() noexcept { return active.maxNumPerformanceEffects; }
std::int32_t SynthLimits::getMaxNumStreamingBuffers() noexcept { return active.maxNumStreamingBuffers; }
std::int32_t SynthLimits::getVoiceAssignMaxNumNotes() noexcept
{
    // By default this yields 96, which MaxNumNotesDescriptor then lowers to 64.
    return active.voiceAssignMaxNumNotes != 0 ? active.voiceAssignMaxNumNotes : active.maxNumVoices;
}
std::int32_t SynthLimits::getMaxNumNotesPerKey() noexcept { return active.maxNumNotesPerKey; }
} // namespace Corvane
