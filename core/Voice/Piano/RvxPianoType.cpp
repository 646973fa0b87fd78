/*
 * Assembles a complete piano: modulators, oscillators, damper noise, filter, amplifier, envelope,
 * trims and string resonance levels in one object tree that is stored as one message. The
 * constructor builds the tree and then enters the object in a process-wide registry; the
 * destructor undoes this in reverse order. The registry lets one switch enable or disable editing
 * on all living piano types, and its mutex guards both the list and the flag. `writeToMessage` and
 * `readFromMessage` mirror each other field by field, so a new parameter needs a line in both.
 */
#include "Voice/Piano/RvxPianoType.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/OscillatorDescriptors.h"
#include "Catalogue/Voice/VoiceChoiceLists.h"
#include "Database/SoundDatabase.pb.h"
#include "Modulation/ModulationMatrix.h"
#include "Parameter/Descriptors/GainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Performance/ProductBase.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
namespace
{
/** Whether the current product places read modulators at their stored ids. */
bool keepsModulatorIds()
{
    auto* product = ProductBase::getInstance();
    // Without a product the answer is false.
    return product != nullptr && product->keepsModulatorIds();
}

namespace zpm = ZubiProtocolMessage;

// The list holds plain pointers and owns nothing. Each piano type has to remove itself before it
// dies, or the next switch of the edit flag would call into a dead object.
struct Registry
{
    std::mutex mutex;
    std::vector<RvxPianoType*> pianoTypes;
    bool editEnabled = false;
};

Registry& registry()
{
    // A local static is built on first use, and C++ makes that thread-safe, so the registry is
    // ready whenever the first piano type is constructed.
    static Registry instance;
    return instance;
}

const char* const levelNames[RvxPianoType::numStringResonanceLevels] { "0", "1", "2", "3", "4", "5", "6", "7", "8",
                                                                         "9", "10", "11", "12", "13", "14", "15", "16" };

// Brings a parameter back to a plain value. Dropping its children as well keeps anything attached
// by an earlier load from outliving the reset.
void resetParameter (ParameterBase& parameter, std::int32_t value)
{
    parameter.setValue (Value::makeInt (value), ChangeType::direct);
    parameter.setNumChildren (0);
}
} // namespace

// Bases are constructed before members, so `amp` and `ampEG` can already take the
// `VoiceModulators` part of this object as their context, and the tick count can be read from its
// modulators.
RvxPianoType::RvxPianoType (ModulationContext* patchContext)
    : StorableServerObject ("Piano Type"), VoiceModulators (*this, patchContext, true),
      amp (static_cast<VoiceModulators*> (this), "Amp"),
      ampEG (static_cast<VoiceModulators*> (this), getModulators().getTickCount(), "Amp EG")
{
    auto* percent = &GenericDescriptors::percentUnsigned();
    auto* trim = &OscillatorDescriptors::pianoTrim();

    addChild (&getModulators());
    addChild (&getModulationMatrix());
    for (auto [osc, name] : { std::pair { &pianoOsc, "Piano Osc" }, std::pair { &resonanceOsc, "Resonance Osc" },
                              std::pair { &noteReleaseOsc, "Note Release Osc" } })
    {
        // The oscillators come with the generic name of their class, so each gets its own name
        // before it joins the tree.
        osc->setNameWithoutNotification (name);
        addChild (osc);
    }
    addChild (&mechanicalNoiseOsc);
    addChild (&damperNoise);
    addChild (&stringLevelGroup);
    for (std::size_t i = 0; i < stringLevels.size(); ++i)
    {
        stringLevels[i].initialise (levelNames[i], percent, Value::makeInt (100), 1);
        // The levels hang below their group and not directly below the piano type, so
        // `findParameter`, which looks at direct children only, does not reach them.
        stringLevelGroup.addChild (&stringLevels[i]);
    }
    addChild (&filter);
    addChild (&amp);
    addChild (&ampEG);
    addParameter (keybedSize, "Keybed Size", &OscillatorDescriptors::keybedSize(), Value::makeInt (0), 1);
    addParameter (resonanceAttack, "Resonance Attack", percent, Value::makeInt (40), 1);
    addParameter (resonanceRelease, "Resonance Release", percent, Value::makeInt (30), 1);
    addParameter (repedalScale, "Repedal Scale", percent, Value::makeInt (50), 1);
    addParameter (damperResonanceTrim, "Damper Resonance Trim", trim, Value::makeInt (0), 1);
    addParameter (mechanicalNoiseTrim, "Mechanical Noise Trim", trim, Value::makeInt (0), 1);
    addParameter (noteReleaseTrim, "Note Release Trim", trim, Value::makeInt (0), 1);
    addParameter (damperDownNoiseTrim, "Damper Down Noise Trim", trim, Value::makeInt (0), 1);
    addParameter (damperUpNoiseTrim, "Damper Up Noise Trim", trim, Value::makeInt (0), 1);
    addParameter (damperResonanceTrimUnaCorda, "Damper Resonance Trim Una Corda", trim, Value::makeInt (0), 1);
    addParameter (noteReleaseTrimUnaCorda, "Note Release Trim Una Corda", trim, Value::makeInt (0), 1);
    addParameter (lastNoteWithDamper, "Last Note With Damper", &OscillatorDescriptors::lastDamperNote(), Value::makeInt (defaultLastNoteWithDamper), 1);
    addParameter (outputSelect, "Output Select", &OscillatorDescriptors::outputSelect(), Value::makeInt (0), 1);

    // Registration comes last, when the tree is complete, because another thread may call
    // `setEnabled` on the object as soon as it is in the list. Adding it and taking over the
    // current flag under one lock means that a concurrent switch is either seen here or reaches
    // the object through the list.
    auto& shared = registry();
    std::lock_guard lock (shared.mutex);
    shared.pianoTypes.push_back (this);
    setEnabled (shared.editEnabled);
}

RvxPianoType::~RvxPianoType()
{
    {
        // Leaving the registry comes first, so that no switch of the edit flag can reach an object
        // that is being taken apart. The inner block releases the lock before the children are
        // detached.
        auto& shared = registry();
        std::lock_guard lock (shared.mutex);
        shared.pianoTypes.erase (std::remove (shared.pianoTypes.begin(), shared.pianoTypes.end(), this), shared.pianoTypes.end());
    }
    // The list, the matrix and the members go with the bases; detach them first.
    stringLevelGroup.removeChildrenInternal (0, stringLevelGroup.getNumChildren(), false);
    // The list must not refer to the members any more when they are destroyed, which happens
    // before the bases go.
    removeChildrenInternal (0, getNumChildren(), false);
}

ModulationContext* RvxPianoType::getModulationContext() const
{
    // The inner cast selects the `VoiceModulators` base, the outer one removes const. The result
    // is the same context that `amp` and `ampEG` were given, and callers can change the piano type
    // through it even though this method is const.
    return const_cast<VoiceModulators*> (static_cast<const VoiceModulators*> (this));
}

const std::int32_t* RvxPianoType::getDatabaseDataTypes() const
{
    // The 0 ends the list. The array is static, so the returned pointer stays valid after the
    // call.
    static const std::int32_t types[] = { zpm::SoundDatabase::DATA_TYPE_PIANO_TYPE, 0 };
    return types;
}

void RvxPianoType::setPianoTypeEditEnabled (bool enabled)
{
    auto& shared = registry();
    std::lock_guard lock (shared.mutex);
    // An unchanged flag returns early, so a piano type that was enabled or disabled individually
    // keeps its state in that case.
    if (shared.editEnabled == enabled)
        return;
    shared.editEnabled = enabled;
    // `setEnabled` runs with the registry locked. The mutex is not recursive, so nothing reached
    // from it on this thread may create or destroy a piano type or call the registry methods here.
    for (auto* pianoType : shared.pianoTypes)
        pianoType->setEnabled (enabled);
}

bool RvxPianoType::isPianoTypeEditEnabled()
{
    auto& shared = registry();
    std::lock_guard lock (shared.mutex);
    return shared.editEnabled;
}

std::int32_t RvxPianoType::getNumRegistered()
{
    auto& shared = registry();
    std::lock_guard lock (shared.mutex);
    // The count is a snapshot: other threads may add or remove piano types as soon as the lock is
    // released.
    return static_cast<std::int32_t> (shared.pianoTypes.size());
}

IntParameter* RvxPianoType::findParameter (const char* name)
{
    // Compares names exactly, including case, and returns the first match. The cast skips children
    // that are not integer parameters, such as the oscillators and the filter. `name` must not be
    // null, because `strcmp` reads it.
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* parameter = dynamic_cast<IntParameter*> (getChild (i)); parameter != nullptr && std::strcmp (parameter->getName(), name) == 0)
            return parameter;
    return nullptr;
}

void RvxPianoType::writeToMessage (zpm::RvxPianoType& message)
{
    getModulators().writeToMessages (*message.mutable_voice_modulator());
    pianoOsc.writeToMessage (*message.mutable_osc());
    resonanceOsc.writeToMessage (*message.mutable_resonance_osc());
    noteReleaseOsc.writeToMessage (*message.mutable_note_release_osc());
    mechanicalNoiseOsc.writeToMessage (*message.mutable_mechanical_noise_osc());
    damperNoise.writeToMessage (*message.mutable_damper_noise_osc());
    filter.writeToMessage (*message.mutable_filter());
    amp.writeToMessage (*message.mutable_amp());
    ampEG.writeToMessage (*message.mutable_amp_eg());
    keybedSize.writeToIntParameterMessage (*message.mutable_keybed_size());
    resonanceAttack.writeToFloatParameterMessage (*message.mutable_resonance_attack_percent());
    resonanceRelease.writeToFloatParameterMessage (*message.mutable_resonance_release_percent());
    repedalScale.writeToFloatParameterMessage (*message.mutable_resonance_repedal_scale_percent());
    damperResonanceTrim.writeToFloatParameterMessage (*message.mutable_damper_resonance_trim_db());
    mechanicalNoiseTrim.writeToFloatParameterMessage (*message.mutable_mechanical_noise_trim_db());
    noteReleaseTrim.writeToFloatParameterMessage (*message.mutable_note_release_trim_db());
    damperDownNoiseTrim.writeToFloatParameterMessage (*message.mutable_damper_down_noise_trim_db());
    damperUpNoiseTrim.writeToFloatParameterMessage (*message.mutable_damper_up_noise_trim_db());
    damperResonanceTrimUnaCorda.writeToFloatParameterMessage (*message.mutable_damper_resonance_trim_una_corda_db());
    noteReleaseTrimUnaCorda.writeToFloatParameterMessage (*message.mutable_note_release_trim_una_corda_db());
    lastNoteWithDamper.writeToIntParameterMessage (*message.mutable_last_note_with_damper());
    outputSelect.writeToIntParameterMessage (*message.mutable_output_select());
    // `add_` appends to the repeated field, so the message should hold no levels on entry. With
    // old entries in front, the new levels would move to higher indices and a later read would
    // take the old ones. The position in the field is the only link between a value and its level.
    for (auto& level : stringLevels)
        level.writeToFloatParameterMessage (*message.add_string_resonance_tone_level_percent());
}

void RvxPianoType::readFromMessage (const zpm::RvxPianoType& message)
{
    // The modulators are read ahead of the components, since `amp` and `ampEG` use this object as
    // the context for their modulation sources.
    getModulators().readFromMessages (message.voice_modulator(), keepsModulatorIds());
    pianoOsc.readFromMessage (message.osc());
    resonanceOsc.readFromMessage (message.resonance_osc());
    noteReleaseOsc.readFromMessage (message.note_release_osc());
    mechanicalNoiseOsc.readFromMessage (message.mechanical_noise_osc());
    damperNoise.readFromMessage (message.damper_noise_osc());
    filter.readFromMessage (message.filter());
    amp.readFromMessage (message.amp());
    ampEG.readFromMessage (message.amp_eg());
    // Protobuf hands out an empty default message for a field that is not set, so these reads also
    // run for missing fields and do not skip them.
    keybedSize.readFromIntParameterMessage (message.keybed_size());
    resonanceAttack.readFromFloatParameterMessage (message.resonance_attack_percent());
    resonanceRelease.readFromFloatParameterMessage (message.resonance_release_percent());
    repedalScale.readFromFloatParameterMessage (message.resonance_repedal_scale_percent());
    damperResonanceTrim.readFromFloatParameterMessage (message.damper_resonance_trim_db());
    mechanicalNoiseTrim.readFromFloatParameterMessage (message.mechanical_noise_trim_db());
    noteReleaseTrim.readFromFloatParameterMessage (message.note_release_trim_db());
    damperDownNoiseTrim.readFromFloatParameterMessage (message.damper_down_noise_trim_db());
    damperUpNoiseTrim.readFromFloatParameterMessage (message.damper_up_noise_trim_db());
    damperResonanceTrimUnaCorda.readFromFloatParameterMessage (message.damper_resonance_trim_una_corda_db());
    noteReleaseTrimUnaCorda.readFromFloatParameterMessage (message.note_release_trim_una_corda_db());
    // This parameter needs the presence test because a missing field has to give the default last
    // note, not what an empty message would read as.
    if (message.has_last_note_with_damper())
        lastNoteWithDamper.readFromIntParameterMessage (message.last_note_with_damper());
    else
        lastNoteWithDamper.setValue (Value::makeInt (defaultLastNoteWithDamper), ChangeType::direct);
    outputSelect.readFromIntParameterMessage (message.output_select());

    // Accepts messages with fewer or more levels than the piano type has. With 5 stored, indices 0
    // to 4 are read and those from 5 on are reset; surplus entries are ignored.
    const auto stored = std::min<std::int32_t> (message.string_resonance_tone_level_percent_size(), numStringResonanceLevels);
    for (std::int32_t i = 0; i < numStringResonanceLevels; ++i)
    {
        auto& level = stringLevels[static_cast<std::size_t> (i)];
        if (i < stored)
            level.readFromFloatParameterMessage (message.string_resonance_tone_level_percent (i));
        else
            resetParameter (level, 100);
    }
}

} // namespace Corvane
