/*
 * Builds the object tree of a test voice and converts it to and from its protobuf message. The
 * constructor hangs the oscillator, pitch, filter, amp and modulation parts below the voice, then
 * fills the modulator slots and makes sure the pan has its LFO routing. writeTo and readFrom cover
 * the same sections and must be kept in step. The children are members, base parts or the patch's
 * output, so the destructor detaches them without deleting.
 */
#include "TestVoice.h"

#include "TestInstrument.pb.h"
#include "TestVoiceTables.h"

#include "Modulation/DynamicModulator.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/ModulationProcessor/ModulationProcessor.h"
#include "Performance/ProgramPatchBase.h"

namespace Corvane::TestInstrument
{
namespace
{
// The highest pitch a voice plays, in semitones above the lowest key.
constexpr float maximumPitch = 138.0f;
} // namespace

// The position is the slot number: 0 and 1 track the key, 2 and 3 are ADSRs, 4 to 7 LFOs, 8 and 9
// processors. The array's length also sets how many slots makeModulatorSlots provides.
const std::array<std::int32_t, 10> TestVoice::modulatorKinds {
    DynamicModulator::keyTrackType, DynamicModulator::keyTrackType, DynamicModulator::adsrType, DynamicModulator::adsrType,
    DynamicModulator::lfoType,      DynamicModulator::lfoType,      DynamicModulator::lfoType,  DynamicModulator::lfoType,
    DynamicModulator::modulationProcessorType, DynamicModulator::modulationProcessorType,
};

// pitchTable is built on pitch, and portamentoTimeUnit on rows of pitchTable, so the members must
// be declared in that order. The rows from getPitchRows have to include the portamento ones, since
// their lookups are dereferenced here and in writeTo and readFrom.
TestVoice::TestVoice (ProgramPatchBase& owner, const VoiceModelModulatorSet& voiceModelModulators)
    : ServerObject ("Voice"), VoiceModulators (*this, owner.getModulationContext(), true), patch (owner),
      pitch ("Pitch", static_cast<VoiceModulators*> (this), maximumPitch, true), pitchTable (pitch, getPitchRows()),
      portamentoTimeUnit (*pitchTable.find ("Portamento Type"), *pitchTable.find ("Portamento Time")),
      filter (static_cast<VoiceModulators*> (this)), amp (static_cast<VoiceModulators*> (this), "Amp", 100, true),
      ampEG (static_cast<VoiceModulators*> (this), getModulators().getTickCount(), "Amp EG")
{
    auto& zones = oscillator.getMultiSampleSet().getZones();
    if (zones.getNumChildren() == 0)
        zones.createChildren (0, 1, ChangeType::direct);

    addChild (&oscillator);
    addChild (&pitch);
    addChild (&filter);
    addChild (&amp);
    // Belongs to the patch and is only linked in here, so the patch must outlive this link.
    addChild (&patch.getOutput());
    addChild (&getModulators());
    addChild (&ampEG);
    addChild (&getModulationMatrix());

    makeModulatorSlots();
    makePanLfoModulation();
    setVoiceModelModulators (&voiceModelModulators);
}

TestVoice::~TestVoice()
{
    // Takes back what the constructor set. Both steps belong in the destructor's body, which runs
    // while the members are still alive; later the child list would point at destroyed members.
    setVoiceModelModulators (nullptr);
    // The modulators go with the owner's base; the members and the patch's output are not ours.
    removeChildrenInternal (0, getNumChildren(), false);
}

void TestVoice::makeModulatorSlots()
{
    auto& list = getModulators();
    const auto count = static_cast<std::int32_t> (modulatorKinds.size());
    // Adds only what is missing: a list of 4 gets 6 more from index 4 on, and a longer list keeps
    // its extra slots.
    if (list.getNumChildren() < count)
        list.createChildren (list.getNumChildren(), count - list.getNumChildren(), ChangeType::direct);

    for (std::int32_t i = 0; i < count; ++i)
        if (auto* holder = list.getHolder (i))
        {
            // The type is set before the typed object is asked for, because the cast below depends
            // on which kind the slot holds.
            holder->getTypeParameter().setValue (Value::makeInt (modulatorKinds[static_cast<std::size_t> (i)]), ChangeType::direct);

            // A processor starts with one process, which the editor's processor section edits.
            if (auto* processor = dynamic_cast<ModulationProcessor*> (holder->getTypedObject()))
                if (processor->getProcesses().getNumChildren() == 0)
                    processor->getProcesses().createChildren (0, 1, ChangeType::direct);
        }
}

void TestVoice::makePanLfoModulation()
{
    auto& pan = patch.getOutput().getPan();
    // Makes repeated calls harmless: while the first routing has this source, nothing is added.
    // Otherwise a new routing is created at index 0 and given the source.
    if (const auto* first = pan.getRouting (0); first != nullptr && first->getSourceId() == panLfoSourceId)
        return;
    pan.createChildren (0, 1, ChangeType::direct);
    if (auto* first = pan.getRouting (0))
        first->getSourceParameter().setValue (Value::makeInt (panLfoSourceId), ChangeType::direct);
}

ModulationContext* TestVoice::getModulationContext() const
{
    // The voice is its own modulation context through its VoiceModulators base. The inner cast
    // selects that base, the outer one drops the const this method adds.
    return const_cast<VoiceModulators*> (static_cast<const VoiceModulators*> (this));
}

void TestVoice::writeTo (ZubiProtocolMessage::TestVoicePatchData& message)
{
    getModulators().writeToMessages (*message.mutable_voice_modulator());
    oscillator.writeToMessage (*message.mutable_oscillator());
    pitch.writeToMessage (*message.mutable_pitch());
    auto& portamento = *message.mutable_portamento();
    pitchTable.find ("Portamento")->writeToBoolParameterMessage (*portamento.mutable_enable());
    pitchTable.find ("Portamento Fingered")->writeToBoolParameterMessage (*portamento.mutable_fingered());
    // The type is held as the number of its choice, not in the float form the table stores.
    portamento.mutable_type()->set_value (pitchTable.find ("Portamento Type")->getValue().getInt());
    pitchTable.find ("Portamento Time")->writeToFloatParameterMessage (*portamento.mutable_time_secs());
    filter.writeTo (*message.mutable_filter());
    amp.writeToMessage (*message.mutable_amp());
    ampEG.writeToMessage (*message.mutable_amp_eg());
}

void TestVoice::readFrom (const ZubiProtocolMessage::TestVoicePatchData& message)
{
    getModulators().readFromMessages (message.voice_modulator());
    oscillator.readFromMessage (message.oscillator());
    pitch.readFromMessage (message.pitch());
    const auto& portamento = message.portamento();
    pitchTable.find ("Portamento")->readFromBoolParameterMessage (portamento.enable());
    pitchTable.find ("Portamento Fingered")->readFromBoolParameterMessage (portamento.fingered());
    // Read as a choice number to match writeTo; the other portamento rows use the message helpers
    // in both directions.
    pitchTable.find ("Portamento Type")->setValue (Value::makeInt (portamento.type().value()), ChangeType::direct);
    pitchTable.find ("Portamento Time")->readFromFloatParameterMessage (portamento.time_secs());
    // Protobuf hands out a default instance for a section that is absent, which is enough for the
    // others. The filter needs its type set explicitly to start from TestFilter::defaultType.
    if (message.has_filter())
    {
        filter.readFrom (message.filter());
    }
    else
    {
        ZubiProtocolMessage::TestFilterData defaults;
        defaults.set_type (TestFilter::defaultType);
        filter.readFrom (defaults);
    }
    amp.readFromMessage (message.amp());
    ampEG.readFromMessage (message.amp_eg());
    // Repeated after loading so that the pan LFO routing is there whatever was read; it does
    // nothing if the routing is still first.
    makePanLfoModulation();
}
} // namespace Corvane::TestInstrument
