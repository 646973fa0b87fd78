/*
 * Joins one voice object to a patch and keeps the pitch and oscillator state of the sounding
 * voices in groups of four. The voice object exists only from `initialise` on, and the functions
 * that use it do nothing with it before that. When a voice starts, the pitch component fills the
 * group's pitch state first, and the oscillator then computes its increment from that state
 * through pointers.
 */
#include "TestVoicePatch.h"

#include "TestInstrument.pb.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"

#include <algorithm>

namespace Corvane::TestInstrument
{
namespace
{
ModulationSource::Lanes silent (const ModulationSourceData&, std::int32_t) { return {}; }
} // namespace

// `vectors` gets its full size here and keeps it, because the oscillator states hold pointers into
// its elements. A limit of 64 voices, for example, would make 64 / 4 + 1 = 17 entries.
TestVoicePatch::TestVoicePatch (Program* program, VoiceModelBase* model)
    : ProgramPatchBase (program, model, true),
      voiceModelSources { { { "Amp Env", &silent }, { "Step Seq Lane", &silent }, { "Step Pulse", &silent } } },
      vectors (static_cast<std::size_t> (SynthLimits::getMaxNumVoices() / 4 + 1))
{
}

TestVoicePatch::~TestVoicePatch()
{
    // The child list refers to a voice that this class owns, so the voice leaves the list before
    // it is destroyed and before the base destructor runs.
    if (voice != nullptr)
        if (const auto at = indexOfChild (voice.get()); at >= 0)
            removeChildren (at, 1, false);
    voice.reset();
}

void TestVoicePatch::initialise()
{
    // The base adds its children first, which places the voice after them.
    ProgramPatchBase::initialise();
    voice = std::make_unique<TestVoice> (*this, *this);
    addChild (voice.get());
}

void TestVoicePatch::detachSampleData()
{
    if (voice != nullptr)
        voice->getOscillator().detachSampleData();
}

void TestVoicePatch::reattachSampleData()
{
    if (voice != nullptr)
        voice->getOscillator().reattachSampleData();
}

std::size_t TestVoicePatch::vectorOf (const Voice& of) const noexcept
{
    // Four neighbouring indices share an entry: voices 4 to 7 give 1. An index past the end falls
    // on the last entry instead of reading outside the vector.
    return std::min (static_cast<std::size_t> (of.getIndex() >> 2), vectors.size() - 1);
}

const TestVoicePatch::VectorState& TestVoicePatch::getVectorState (const Voice& of) const
{
    return vectors[vectorOf (of)];
}

void TestVoicePatch::startVoiceModel (Voice& started)
{
    if (voice == nullptr)
        return;
    auto& vector = started.getVoiceVector();
    auto& state = vectors[vectorOf (started)];
    const auto lane = started.getLane();
    voice->getPitch().startVoice (&vector, lane, static_cast<float> (started.getNote()), started.getPatchVoiceTag(), state.pitch);

    // Both pointers stay inside the same `VectorState`, so the oscillator sees the pitch just
    // written for this group. They must be set before `updateIncrement`.
    state.oscillator.pitch = &state.pitch.pitch;
    state.oscillator.pitchModulationDepth = &state.pitch.pitchSlope;
    // The mask keeps the lane within the group's four, so lane 5 would write key 1.
    state.oscillator.playedKey[static_cast<std::size_t> (lane & 3)] = started.getNote();
    PcmOsc::Lane oscillatorLane;
    oscillatorLane.index = lane;
    oscillatorLane.voice = &started;
    voice->getOscillator().updateIncrement (oscillatorLane, state.oscillator, true);
}

std::int32_t TestVoicePatch::getNumVoiceModelModulators() const
{
    return static_cast<std::int32_t> (voiceModelSources.size());
}

ModulationSource* TestVoicePatch::getVoiceModelModulator (std::int32_t index, std::int32_t output) const
{
    if (index < 0 || index >= getNumVoiceModelModulators() || output != 0)
        return nullptr;
    // The array is mutable so that this const function can hand out a non-const source. The patch
    // keeps ownership, so the pointer lasts no longer than the patch.
    return &voiceModelSources[static_cast<std::size_t> (index)];
}

const char* TestVoicePatch::getTypeName() const
{
    return "TestVoicePatchData";
}

bool TestVoicePatch::writeToBuffer (std::string& bytes)
{
    ZubiProtocolMessage::TestVoicePatchData message;
    writeCommonToMessage (message);
    if (voice != nullptr)
        voice->writeTo (message);
    return message.SerializeToString (&bytes);
}

bool TestVoicePatch::readFromBuffer (const std::string& bytes)
{
    ZubiProtocolMessage::TestVoicePatchData message;
    // Parsing goes into a local message, so bytes that fail to parse leave the patch untouched.
    if (! message.ParseFromString (bytes))
        return false;
    readCommonFromMessage (message);
    if (voice != nullptr)
        voice->readFrom (message);
    return true;
}
} // namespace Corvane::TestInstrument
