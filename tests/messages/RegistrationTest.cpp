#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Every schema file of the system is registered with the protobuf runtime once the message
// library is loaded, under its path below the schema root.

namespace
{
using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FileDescriptor;
using google::protobuf::MessageFactory;

struct SchemaFile
{
    std::string name;
    std::string package;
    std::vector<std::string> imports;
};

// The inventory: registered name, package and imports in order of declaration.
const std::vector<SchemaFile> inventory = {
    { "API/Client/ParameterDescriptorRemapping.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterDescriptor.proto", "Parameter/Value.proto" } },
    { "API/Message/ClientMessages.proto", "ZubiProtocolMessage", { "API/Message/QueryResult.proto" } },
    { "API/Message/EventMessages.proto", "ZubiProtocolMessage", { "API/Message/QueryResult.proto" } },
    { "API/Message/FileSystemMessages.proto", "ZubiProtocolMessage", { "API/Message/QueryResult.proto" } },
    { "API/Message/ObjectMessages.proto",
      "ZubiProtocolMessage",
      { "API/Message/ObjectPath.proto", "API/Message/QueryResult.proto", "Parameter/Value.proto", "Storage/ObjectInfo.proto",
        "SubRate/Modulation/ModulationSource.proto" } },
    { "API/Message/ObjectPath.proto", "ZubiProtocolMessage", {} },
    { "API/Message/ParameterDescriptorMessages.proto",
      "ZubiProtocolMessage",
      { "API/Message/QueryResult.proto", "Parameter/Value.proto", "Parameter/ParameterDescriptor.proto" } },
    { "API/Message/QueryResult.proto", "ZubiProtocolMessage", {} },
    { "API/Message/ServerMessages.proto",
      "ZubiProtocolMessage",
      { "API/Message/ObjectPath.proto", "API/Message/UndoStatus.proto", "Database/SoundDatabase.proto",
        "Database/SoundDatabaseRecord.proto", "Parameter/Value.proto", "Storage/ObjectInfo.proto" } },
    { "API/Message/SoundLibraryMessages.proto",
      "ZubiProtocolMessage",
      { "API/Message/QueryResult.proto", "Database/SoundDatabase.proto", "Database/SoundDatabaseRecord.proto",
        "Database/SoundDatabaseSearchCondition.proto", "Database/SoundDatabaseSortCondition.proto", "Storage/ObjectInfo.proto" } },
    { "API/Message/UndoMessages.proto",
      "ZubiProtocolMessage",
      { "API/Message/QueryResult.proto", "API/Message/UndoStatus.proto" } },
    { "API/Message/UndoStatus.proto", "ZubiProtocolMessage", {} },
    { "Bank/Arpeggiator.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "Bank/NoteRepeater.proto", "Storage/NoteLength.proto" } },
    { "Bank/AssignableMacroModifier.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Bank/AudioInputChannel.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Bank/AudioOutputChannel.proto",
      "ZubiProtocolMessage",
      { "Bank/MixerMidiControl.proto", "Bank/TrackEffectRack.proto", "Parameter/ParameterValue.proto" } },
    { "Bank/AudioTrack.proto",
      "ZubiProtocolMessage",
      { "Bank/TrackCommon.proto", "Bank/MixerMidiControl.proto", "Bank/TrackEffectRack.proto",
        "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Modulator.proto",
        "SubRate/Mixer/MixerSignalIdentifier.proto" } },
    { "Bank/AuxTrack.proto",
      "ZubiProtocolMessage",
      { "Bank/TrackCommon.proto", "Bank/MixerMidiControl.proto", "Bank/TrackEffectRack.proto", "Storage/ObjectInfo.proto",
        "SubRate/Components/Modulator/Modulator.proto" } },
    { "Bank/ExternalInstrumentTrack.proto",
      "ZubiProtocolMessage",
      { "Bank/TrackCommon.proto", "SubRate/Components/Modulator/Modulator.proto", "Bank/TrackEffectRack.proto" } },
    { "Bank/InstrumentTrack.proto",
      "ZubiProtocolMessage",
      { "Bank/TrackCommon.proto", "Bank/Program.proto", "Bank/Arpeggiator.proto", "Parameter/ParameterValue.proto" } },
    { "Bank/KeyVelocityMap.proto", "ZubiProtocolMessage", { "Bank/KeyVelocityZone.proto", "Parameter/ParameterValue.proto" } },
    { "Bank/KeyVelocityZone.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "Parameter/DiscreteRange.proto" } },
    { "Bank/LayerRotate.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Trigger.proto" } },
    { "Bank/MixerMidiControl.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Bank/NoteRepeater.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Bank/Performance.proto",
      "ZubiProtocolMessage",
      { "Bank/Arpeggiator.proto", "Bank/AssignableMacroModifier.proto", "Bank/AudioInputChannel.proto",
        "Bank/AudioOutputChannel.proto", "Bank/KeyVelocityMap.proto", "Bank/LayerRotate.proto", "Bank/ScaleAndKey.proto",
        "Bank/Track.proto", "MIDI/ChordProcessor.proto", "Parameter/ParameterValue.proto",
        "SubRate/Components/CommonFxLfo/CommonFxLfo.proto", "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.proto",
        "SubRate/Components/Modulator/Modulator.proto", "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.proto" } },
    { "Bank/Program.proto",
      "ZubiProtocolMessage",
      { "Bank/ProgramMacroModifiers.proto", "Bank/MixerMidiControl.proto", "Bank/ScaleAndKey.proto",
        "Bank/TrackEffectRack.proto", "Bank/VoiceAssignmentSettings.proto", "Parameter/ParameterValue.proto",
        "SubRate/Components/Modulator/Modulator.proto", "SubRate/VoiceModels/VoiceModelPatch.proto" } },
    { "Bank/ProgramMacroModifiers.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "Bank/AssignableMacroModifier.proto" } },
    { "Bank/Scale.proto", "ZubiProtocolMessage", {} },
    { "Bank/ScaleAndKey.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Bank/Track.proto",
      "ZubiProtocolMessage",
      { "Bank/InstrumentTrack.proto", "Bank/ExternalInstrumentTrack.proto", "Bank/AudioTrack.proto", "Bank/AuxTrack.proto" } },
    { "Bank/TrackCommon.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "Parameter/DiscreteRange.proto", "Parameter/SlopedDiscreteRange.proto",
        "Parameter/Descriptors/Gain.proto", "SubRate/Mixer/MixerSignalIdentifier.proto" } },
    { "Bank/TrackEffectRack.proto",
      "ZubiProtocolMessage",
      { "SubRate/Fx/Effect.proto", "SubRate/Components/EQ/ThreeBandEQ.proto" } },
    { "Bank/VoiceAssignmentSettings.proto",
      "ZubiProtocolMessage",
      { "MIDI/ProgramChordProcessor.proto", "Parameter/DiscreteRange.proto", "Parameter/ParameterValue.proto" } },
    { "Bank/VoiceVariationSettings.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Bank/PCM/MultiSampleSet.proto",
      "ZubiProtocolMessage",
      { "Storage/ObjectInfo.proto", "Bank/PCM/SampleReference.proto", "Parameter/SlopedDiscreteRange.proto",
        "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto",
        "SubRate/Components/WaveSequencer/WaveSequencer.proto" } },
    { "Bank/PCM/SampleReference.proto", "ZubiProtocolMessage", {} },
    { "Bank/PCM/VarnothSupport/VarnothMultiSampleRemapping.proto", "ZubiProtocolMessage", { "Bank/PCM/SampleReference.proto" } },
    { "Database/SoundDatabase.proto", "ZubiProtocolMessage.SoundDatabase", {} },
    { "Database/SoundDatabaseRecord.proto",
      "ZubiProtocolMessage.SoundDatabase",
      { "Database/SoundDatabase.proto", "Storage/ObjectInfo.proto" } },
    { "Database/SoundDatabaseSearchCondition.proto", "ZubiProtocolMessage.SoundDatabase", { "Database/SoundDatabase.proto" } },
    { "Database/SoundDatabaseSortCondition.proto", "ZubiProtocolMessage.SoundDatabase", { "Database/SoundDatabase.proto" } },
    { "Database/SoundLibraryPreferences.proto", "ZubiProtocolMessage", {} },
    { "Database/SoundList.proto",
      "ZubiProtocolMessage",
      { "Storage/ObjectInfo.proto", "Bank/Program.proto", "Bank/Performance.proto" } },
    { "Engine/DebugSettings.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Engine/SystemPreferences.proto",
      "ZubiProtocolMessage",
      { "Bank/ScaleAndKey.proto", "Engine/DebugSettings.proto", "Parameter/ParameterValue.proto" } },
    { "MIDI/ChordProcessor.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto", "MIDI/ChordWithTrigger.proto" } },
    { "MIDI/ChordWithTrigger.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto", "MIDI/NoteAndVelocity.proto" } },
    { "MIDI/NoteAndVelocity.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "MIDI/ProgramChordProcessor.proto",
      "ZubiProtocolMessage",
      { "MIDI/RelativeNote.proto", "MIDI/NoteAndVelocity.proto", "Parameter/ParameterValue.proto" } },
    { "MIDI/RelativeNote.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Parameter/ControlTaper.proto", "ZubiProtocolMessage", { "Parameter/Value.proto" } },
    { "Parameter/DiscreteRange.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "Parameter/ParameterDescriptor.proto", "ZubiProtocolMessage", { "Parameter/Value.proto", "Parameter/ControlTaper.proto" } },
    { "Parameter/ParameterValue.proto",
      "ZubiProtocolMessage",
      { "SubRate/Modulation/Modulation.proto", "Parameter/Value.proto", "Parameter/Descriptors/SwitchModulationMode.proto" } },
    { "Parameter/SlopedDiscreteRange.proto",
      "ZubiProtocolMessage",
      { "Parameter/DiscreteRange.proto", "Parameter/ParameterValue.proto" } },
    { "Parameter/Value.proto", "ZubiProtocolMessage", {} },
    { "Parameter/Descriptors/Gain.proto", "ZubiProtocolMessage", {} },
    { "Parameter/Descriptors/SwitchModulationMode.proto", "ZubiProtocolMessage", {} },
    { "Parameter/Descriptors/BPMParameter/BPMParameterDescriptors.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "Storage/NoteLength.proto" } },
    { "Products/Common/MainLib/CommonProductMessages.proto",
      "ZubiProtocolMessage.CommonProduct",
      { "API/Message/QueryResult.proto", "API/Message/ObjectMessages.proto" } },
    { "Storage/ExtendedFileInfo.proto", "ZubiProtocolMessage", {} },
    { "Storage/FileInfo.proto", "ZubiProtocolMessage", {} },
    { "Storage/NoteLength.proto", "ZubiProtocolMessage", {} },
    { "Storage/ObjectInfo.proto", "ZubiProtocolMessage", {} },
    { "Storage/Pan.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/CommonFxLfo/CommonFxLfo.proto",
      "ZubiProtocolMessage",
      { "Parameter/Descriptors/BPMParameter/BPMParameterDescriptors.proto", "Parameter/ParameterValue.proto",
        "SubRate/Modulation/ModulationSource.proto" } },
    { "SubRate/Components/EQ/ThreeBandEQ.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/Filter/RVXFilter/RVXFilter.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/MidiSync/MidiSync.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/Modulator/Modulator.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/EG/EG.proto",
        "SubRate/Components/Modulator/EG/ADSR.proto", "SubRate/Components/Modulator/KeyTrack/KeyTrack.proto",
        "SubRate/Components/Modulator/KeyTrack/NoteTable.proto", "SubRate/Components/Modulator/LFO/LFO.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcessor.proto",
        "SubRate/Components/Modulator/MultiLaneStepSequencer/MultiLaneStepSequencer.proto",
        "SubRate/Components/Modulator/NumberGenerator/NumberGenerator.proto",
        "SubRate/Components/Modulator/StepSequencer/StepSequencer.proto",
        "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.proto",
        "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto" } },
    { "SubRate/Components/Modulator/Trigger.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Modulation/ModulationSource.proto" } },
    { "SubRate/Components/Modulator/EG/ADSR.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Trigger.proto" } },
    { "SubRate/Components/Modulator/EG/EG.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Trigger.proto" } },
    { "SubRate/Components/Modulator/KeyTrack/KeyTrack.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/Modulator/KeyTrack/NoteTable.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/Modulator/LFO/LFO.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Modulation/ModulationSource.proto",
        "SubRate/Components/Modulator/Trigger.proto", "SubRate/Components/MidiSync/MidiSync.proto" } },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcessor.proto",
      "ZubiProtocolMessage",
      { "SubRate/Modulation/ModulationSource.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcess.proto" } },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcess.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessGate.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessOffset.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessScale.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessShape.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessSmooth.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessSum.proto",
        "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessQuantize.proto" } },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessGate.proto",
      "ZubiProtocolMessage",
      { "SubRate/Modulation/ModulationSource.proto" } },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessOffset.proto", "ZubiProtocolMessage", {} },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessQuantize.proto", "ZubiProtocolMessage", {} },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessScale.proto",
      "ZubiProtocolMessage",
      { "SubRate/Modulation/ModulationSource.proto" } },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessShape.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessSmooth.proto", "ZubiProtocolMessage", {} },
    { "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessSum.proto",
      "ZubiProtocolMessage",
      { "SubRate/Modulation/ModulationSource.proto" } },
    { "SubRate/Components/Modulator/MultiLaneStepSequencer/MultiLaneStepSequencer.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto" } },
    { "SubRate/Components/Modulator/NumberGenerator/NumberGenerator.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Trigger.proto" } },
    { "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Trigger.proto" } },
    { "SubRate/Components/Modulator/StepSequencer/StepSequencer.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto" } },
    { "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto" } },
    { "SubRate/Components/PanOutput/PanOutput.proto",
      "ZubiProtocolMessage",
      { "Parameter/Descriptors/Gain.proto", "Parameter/ParameterValue.proto", "Storage/Pan.proto" } },
    { "SubRate/Components/PcmOsc/PcmOsc.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "Bank/PCM/MultiSampleSet.proto" } },
    { "SubRate/Components/PitchMod/Pitch.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Modulation/BuiltInModulation.proto",
        "SubRate/Components/PitchMod/Portamento.proto" } },
    { "SubRate/Components/PitchMod/Portamento.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto",
      "ZubiProtocolMessage",
      { "Bank/PCM/SampleReference.proto", "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Trigger.proto" } },
    { "SubRate/Components/RvxDamperNoiseOsc/RvxDamperNoiseOsc.proto",
      "ZubiProtocolMessage",
      { "Bank/PCM/MultiSampleSet.proto" } },
    { "SubRate/Components/RvxPianoType/RvxPianoType.proto",
      "ZubiProtocolMessage",
      { "SubRate/Components/Modulator/Modulator.proto", "SubRate/Components/VoiceAmp/VoiceAmp.proto",
        "SubRate/Components/Filter/RVXFilter/RVXFilter.proto", "SubRate/Components/Modulator/EG/EG.proto",
        "SubRate/Components/PcmOsc/PcmOsc.proto", "SubRate/Components/RvxDamperNoiseOsc/RvxDamperNoiseOsc.proto",
        "SubRate/Components/PanOutput/PanOutput.proto", "Bank/PCM/MultiSampleSet.proto", "Parameter/ParameterValue.proto" } },
    { "SubRate/Components/VoiceAmp/VoiceAmp.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Modulation/BuiltInModulation.proto" } },
    { "SubRate/Components/WaveSequencer/WaveSequencer.proto",
      "ZubiProtocolMessage",
      { "Parameter/ParameterValue.proto", "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto" } },
    { "SubRate/Fx/Effect.proto", "ZubiProtocolMessage", {} },
    { "SubRate/Fx/EffectCommon.proto", "ZubiProtocolMessage", { "Parameter/ParameterValue.proto" } },
    { "SubRate/Fx/EffectSkeleton.proto", "ZubiProtocolMessage", { "SubRate/Fx/EffectCommon.proto" } },
    { "SubRate/Mixer/MixerSignalIdentifier.proto", "ZubiProtocolMessage", {} },
    { "SubRate/Modulation/BuiltInModulation.proto", "ZubiProtocolMessage", { "SubRate/Modulation/Modulation.proto" } },
    { "SubRate/Modulation/Modulation.proto",
      "ZubiProtocolMessage",
      { "Parameter/Value.proto", "SubRate/Modulation/ModulationSource.proto" } },
    { "SubRate/Modulation/ModulationSource.proto", "ZubiProtocolMessage", {} },
    { "SubRate/VoiceModels/VoiceModelPatch.proto", "ZubiProtocolMessage", {} },
    { "rpcz/proto/rpcz.proto", "rpcz", {} },
};

// The files that declare a service, and its name; no other file declares one.
const std::map<std::string, std::string> services = {
    { "API/Message/ClientMessages.proto", "ClientService" },
    { "API/Message/EventMessages.proto", "EventService" },
    { "API/Message/FileSystemMessages.proto", "FileSystemService" },
    { "API/Message/ObjectMessages.proto", "ObjectService" },
    { "API/Message/ParameterDescriptorMessages.proto", "ParameterDescriptorService" },
    { "API/Message/SoundLibraryMessages.proto", "SoundLibraryService" },
    { "API/Message/UndoMessages.proto", "UndoService" },
    { "Products/Common/MainLib/CommonProductMessages.proto", "ProductService" },
};

const std::string rpczFile = "rpcz/proto/rpcz.proto";

const FileDescriptor* findFile (const std::string& name)
{
    return DescriptorPool::generated_pool()->FindFileByName (name);
}

/** Every message type of a file, nested ones included. */
void collectMessages (const Descriptor* type, std::vector<const Descriptor*>& out)
{
    out.push_back (type);
    for (int i = 0; i < type->nested_type_count(); ++i)
        collectMessages (type->nested_type (i), out);
}

std::vector<const Descriptor*> messagesOf (const FileDescriptor* file)
{
    std::vector<const Descriptor*> all;
    for (int i = 0; i < file->message_type_count(); ++i)
        collectMessages (file->message_type (i), all);
    return all;
}
} // namespace

TEST (SchemaRegistration, EveryInventoryFileIsFoundByItsRegisteredName)
{
    EXPECT_EQ (inventory.size(), 109u);
    for (const auto& entry : inventory)
    {
        const auto* file = findFile (entry.name);
        if (file == nullptr)
        {
            ADD_FAILURE() << "not registered: " << entry.name;
            continue;
        }
        EXPECT_EQ (file->package(), entry.package) << entry.name;
        std::vector<std::string> imports;
        for (int i = 0; i < file->dependency_count(); ++i)
            imports.push_back (file->dependency (i)->name());
        EXPECT_EQ (imports, entry.imports) << "imports of " << entry.name;
    }
}

TEST (SchemaRegistration, OwnFilesAreProto3WithArenasAndNothingElse)
{
    for (const auto& entry : inventory)
    {
        const auto* file = findFile (entry.name);
        if (file == nullptr)
        {
            ADD_FAILURE() << "not registered: " << entry.name;
            continue;
        }
        EXPECT_EQ (file->syntax(), FileDescriptor::SYNTAX_PROTO3) << entry.name;
        EXPECT_EQ (file->extension_count(), 0) << entry.name;

        google::protobuf::FileOptions options = file->options();
        if (entry.name == rpczFile)
        {
            // The RPC layer's own schema has no option at all, so no arena support.
            EXPECT_EQ (options.ByteSizeLong(), 0u) << entry.name;
            continue;
        }
        EXPECT_TRUE (options.cc_enable_arenas()) << entry.name;
        options.clear_cc_enable_arenas();
        EXPECT_EQ (options.ByteSizeLong(), 0u) << entry.name << " declares another file option";

        for (const auto* type : messagesOf (file))
        {
            EXPECT_EQ (type->options().ByteSizeLong(), 0u) << type->full_name() << " has message options";
            EXPECT_EQ (type->extension_count(), 0) << type->full_name();
            EXPECT_EQ (type->reserved_range_count(), 0) << type->full_name();
            EXPECT_EQ (type->reserved_name_count(), 0) << type->full_name();
            for (int i = 0; i < type->field_count(); ++i)
            {
                const auto* field = type->field (i);
                EXPECT_FALSE (field->is_map()) << field->full_name();
                EXPECT_FALSE (field->has_default_value()) << field->full_name();
                google::protobuf::FieldOptions fieldOptions = field->options();
                fieldOptions.clear_packed();
                fieldOptions.clear_deprecated();
                EXPECT_EQ (fieldOptions.ByteSizeLong(), 0u) << field->full_name() << " has an option beyond packed and deprecated";
            }
        }
    }
}

TEST (SchemaRegistration, EightFilesDeclareOneServiceEach)
{
    for (const auto& entry : inventory)
    {
        const auto* file = findFile (entry.name);
        if (file == nullptr)
        {
            ADD_FAILURE() << "not registered: " << entry.name;
            continue;
        }
        const auto service = services.find (entry.name);
        if (service == services.end())
        {
            EXPECT_EQ (file->service_count(), 0) << entry.name;
            continue;
        }
        ASSERT_EQ (file->service_count(), 1) << entry.name;
        EXPECT_EQ (file->service (0)->name(), service->second) << entry.name;
    }
}

TEST (SchemaRegistration, DefaultInstancesHaveEveryFieldAtItsDefaultAndNoOneofSet)
{
    auto* factory = MessageFactory::generated_factory();
    for (const auto& entry : inventory)
    {
        const auto* file = findFile (entry.name);
        if (file == nullptr)
        {
            ADD_FAILURE() << "not registered: " << entry.name;
            continue;
        }
        for (const auto* type : messagesOf (file))
        {
            const auto* prototype = factory->GetPrototype (type);
            ASSERT_NE (prototype, nullptr) << type->full_name();
            const auto* reflection = prototype->GetReflection();

            std::vector<const google::protobuf::FieldDescriptor*> setFields;
            reflection->ListFields (*prototype, &setFields);
            EXPECT_TRUE (setFields.empty()) << type->full_name() << ": " << setFields.size() << " fields set";
            for (int i = 0; i < type->oneof_decl_count(); ++i)
                EXPECT_FALSE (reflection->HasOneof (*prototype, type->oneof_decl (i))) << type->oneof_decl (i)->full_name();
            EXPECT_EQ (prototype->ByteSizeLong(), 0u) << type->full_name();
            EXPECT_TRUE (reflection->GetUnknownFields (*prototype).empty()) << type->full_name();

            // An unset message field reads as its type's own default instance.
            for (int i = 0; i < type->field_count(); ++i)
            {
                const auto* field = type->field (i);
                if (field->is_repeated() || field->message_type() == nullptr)
                    continue;
                EXPECT_EQ (&reflection->GetMessage (*prototype, field), factory->GetPrototype (field->message_type()))
                    << field->full_name();
            }
        }
    }
}
