#include "TestVoice.h"

#include "TestInstrument.pb.h"
#include "TestVoiceTables.h"

#include "Modulation/DynamicModulator.h"
#include "Modulation/ModulationMatrix.h"
#include "Performance/ProgramPatchBase.h"

namespace Corvane::TestInstrument
{
namespace
{
ModulationSource::Lanes silent (const ModulationSourceData&, std::int32_t) { return {}; }

// The highest pitch a voice plays, in semitones above the lowest key.
constexpr float maximumPitch = 138.0f;
} // namespace

const std::array<std::int32_t, 10> TestVoice::modulatorKinds {
    DynamicModulator::keyTrackType, DynamicModulator::keyTrackType, DynamicModulator::adsrType, DynamicModulator::adsrType,
    DynamicModulator::lfoType,      DynamicModulator::lfoType,      DynamicModulator::lfoType,  DynamicModulator::lfoType,
    DynamicModulator::modulationProcessorType, DynamicModulator::modulationProcessorType,
};

TestVoice::TestVoice (ProgramPatchBase& patch)
    : ServerObject ("Voice"), VoiceModulators (*this, patch.getModulationContext(), true),
      pitch ("Pitch", static_cast<VoiceModulators*> (this), maximumPitch, true), pitchTable (pitch, getPitchRows()),
      filterTable (filter, getFilterRows()), amp (static_cast<VoiceModulators*> (this), "Amp", 100, true),
      ampEG (static_cast<VoiceModulators*> (this), getModulators().getTickCount(), "Amp EG"),
      voiceModelSources { { { "Amp Env", &silent }, { "Step Seq Lane", &silent }, { "Step Pulse", &silent } } }
{
    auto& zones = oscillator.getMultiSampleSet().getZones();
    if (zones.getNumChildren() == 0)
        zones.createChildren (0, 1, ChangeType::direct);

    addChild (&oscillator);
    addChild (&pitch);
    addChild (&filter);
    addChild (&amp);
    addChild (&patch.getOutput());
    addChild (&getModulators());
    addChild (&ampEG);
    addChild (&getModulationMatrix());

    makeModulatorSlots();
    setVoiceModelModulators (this);
}

TestVoice::~TestVoice()
{
    setVoiceModelModulators (nullptr);
    // The modulators go with the owner's base; the members and the patch's output are not ours.
    removeChildrenInternal (0, getNumChildren(), false);
}

void TestVoice::makeModulatorSlots()
{
    auto& list = getModulators();
    const auto count = static_cast<std::int32_t> (modulatorKinds.size());
    if (list.getNumChildren() < count)
        list.createChildren (list.getNumChildren(), count - list.getNumChildren(), ChangeType::direct);

    for (std::int32_t i = 0; i < count; ++i)
        if (auto* holder = list.getHolder (i))
            holder->getTypeParameter().setValue (Value::makeInt (modulatorKinds[static_cast<std::size_t> (i)]), ChangeType::direct);
}

ModulationContext* TestVoice::getModulationContext() const
{
    return const_cast<VoiceModulators*> (static_cast<const VoiceModulators*> (this));
}

std::int32_t TestVoice::getNumVoiceModelModulators() const
{
    return static_cast<std::int32_t> (voiceModelSources.size());
}

ModulationSource* TestVoice::getVoiceModelModulator (std::int32_t index, std::int32_t output) const
{
    if (index < 0 || index >= getNumVoiceModelModulators() || output != 0)
        return nullptr;
    return &voiceModelSources[static_cast<std::size_t> (index)];
}

void TestVoice::writeTo (ZubiProtocolMessage::TestVoicePatchData& message)
{
    getModulators().writeToMessages (*message.mutable_voice_modulator());
    oscillator.writeToMessage (*message.mutable_oscillator());
    pitch.writeToMessage (*message.mutable_pitch());
    pitchTable.writeTo (*message.mutable_pitch_table());
    filterTable.writeTo (*message.mutable_filter());
    amp.writeToMessage (*message.mutable_amp());
    ampEG.writeToMessage (*message.mutable_amp_eg());
}

void TestVoice::readFrom (const ZubiProtocolMessage::TestVoicePatchData& message)
{
    getModulators().readFromMessages (message.voice_modulator());
    oscillator.readFromMessage (message.oscillator());
    pitch.readFromMessage (message.pitch());
    pitchTable.readFrom (message.pitch_table());
    filterTable.readFrom (message.filter());
    amp.readFromMessage (message.amp());
    ampEG.readFromMessage (message.amp_eg());
}
} // namespace Corvane::TestInstrument
