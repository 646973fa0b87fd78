#include "NewSoundDefaults.h"

#include "TestEffect.h"
#include "TestEffectAlgorithm.h"
#include "TestEffectTables.h"
#include "TestVoiceModel.h"

#include "Bank/Performance.pb.h"
#include "Bank/Program.pb.h"
#include "Catalogue/Mixer/EffectTypeList.h"
#include "File/FileSystem.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/DynamicProgramPatch.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/DefaultsManager.h"
#include "Storage/ObjectFile.h"
#include "System/Context.h"

#include <filesystem>
#include <stdexcept>

namespace Corvane::TestInstrument
{
namespace
{
constexpr std::int32_t numLayers = 4;
constexpr std::int32_t programInsertEffects = 3;
constexpr std::int32_t programAssignableMacros = 25;
constexpr std::int32_t performanceMacros = 11;

/** A stored object of a type, given as its message: what a defaults file holds. */
class StoredMessage : public StorableObjectBase
{
public:
    StoredMessage (const StorableObjectBase& ofType, const google::protobuf::MessageLite& content)
        : typeName (ofType.getTypeName()), typeVersion (ofType.getTypeVersion()), message (content)
    {
    }

    const char* getTypeName() const override { return typeName.c_str(); }
    std::int32_t getTypeVersion() const override { return typeVersion; }
    bool isStorable() const override { return true; }
    void writeToStream (CodedStreamOutput& output) override { output.writeMessage (message); }

private:
    std::string typeName;
    std::int32_t typeVersion;
    const google::protobuf::MessageLite& message;
};

void setIdentifier (ZubiProtocolMessage::Effect& effect, std::int32_t typeIndex)
{
    const auto identifier = EffectTypeList::makeIdentifier (typeIndex);
    effect.set_type_uuid (identifier.getBytes().data(), identifier.getBytes().size());
}

/** An effect of a test type with its new object's data. */
void makeEffect (ZubiProtocolMessage::Effect& effect, std::int32_t typeIndex)
{
    auto* algorithm = dynamic_cast<const TestEffectAlgorithm*> (
        &EffectAlgorithmManager::getInstance().findAlgorithmById (EffectTypeList::makeIdentifier (typeIndex)));
    if (algorithm == nullptr)
        throw std::logic_error ("effect type " + std::to_string (typeIndex) + " is not registered");

    EffectSlotConfiguration configuration;
    configuration.algorithm = algorithm;
    TestEffect object (configuration, *algorithm);
    setIdentifier (effect, typeIndex);
    object.writeToBuffer (*effect.mutable_data());
}

void makeProgram (ZubiProtocolMessage::Program& message)
{
    Program program ("", nullptr, nullptr);
    auto& patches = program.getPatches();
    patches.createChildren (0, 1, ChangeType::direct);
    auto* slot = dynamic_cast<DynamicProgramPatch*> (patches.getChild (0));
    if (slot == nullptr)
        throw std::logic_error ("a new program has no patch slot");
    slot->getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()), ChangeType::direct);
    program.getMacroModifiers().getAssignable().createChildren (0, programAssignableMacros, ChangeType::direct);
    program.writeToMessage (message);

    // "Off" stores no data: its type is all an entry holds.
    auto& rack = *message.mutable_effect_rack();
    rack.clear_effect();
    for (std::int32_t i = 0; i < programInsertEffects; ++i)
        setIdentifier (*rack.add_effect(), 0);
}

void install (const StorableObjectBase& ofType, const google::protobuf::MessageLite& message)
{
    auto* fileSystem = FileSystem::getInstance();
    auto* defaults = DefaultsManager::getInstance();
    if (fileSystem == nullptr || defaults == nullptr || fileSystem->getRootPath().empty())
        throw std::runtime_error ("the test instrument needs a data folder for its defaults");

    const std::string typeName = ofType.getTypeName();
    const auto user = fileSystem->getDefaultsFile ("User", typeName);
    if (std::filesystem::exists (user))
    {
        defaults->loadDefaultsFile (typeName, user);
        return;
    }

    const auto factory = fileSystem->getDefaultsFile ("Factory", typeName);
    std::filesystem::create_directories (std::filesystem::path (factory).parent_path());
    StoredMessage stored (ofType, message);
    if (! ObjectFile::writeToFile (stored, factory, nullptr) || ! defaults->loadDefaultsFile (typeName, factory))
        throw std::runtime_error ("cannot write the factory defaults " + factory);
}
} // namespace

void installNewSoundDefaults (Context& context)
{
    ZubiProtocolMessage::Program program;
    makeProgram (program);
    {
        Program ofType ("", nullptr, nullptr);
        install (ofType, program);
    }

    ZubiProtocolMessage::Performance performance;
    Performance fresh ("", context);
    fresh.loadDefaultSettings();
    // Another start on this data folder reads the factory file written below: counts are set,
    // never added to.
    fresh.getMacros().setNumChildren (performanceMacros);
    // The editor's layer and scale sections edit a standard arpeggiator and two scale slots.
    fresh.getScaleList().setNumChildren (2);
    if (auto* track = dynamic_cast<InstrumentTrack*> (fresh.getTrackAt (0)))
        track->getArpeggiator().getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    fresh.writeToMessage (performance);

    if (performance.track_size() < 1 || ! performance.track (0).has_instrument_track())
        throw std::logic_error ("a new performance has no instrument track to copy");
    performance.mutable_track()->DeleteSubrange (1, performance.track_size() - 1);
    auto& first = *performance.mutable_track (0);
    first.mutable_instrument_track()->mutable_program()->CopyFrom (program);
    for (std::int32_t i = 1; i < numLayers; ++i)
        performance.add_track()->CopyFrom (first);

    if (performance.audio_output_channel_size() < 1)
        throw std::logic_error ("a new performance has no main output");
    auto& rack = *performance.mutable_audio_output_channel (0)->mutable_pre_fader_effect_rack();
    rack.clear_effect();
    makeEffect (*rack.add_effect(), halcyraType);
    makeEffect (*rack.add_effect(), parametricEqType);

    install (fresh, performance);
}
} // namespace Corvane::TestInstrument
