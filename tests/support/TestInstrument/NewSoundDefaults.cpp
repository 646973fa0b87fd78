/*
 * Builds the messages of new effects, programs and performances and installs two of them as
 * defaults. Each maker sets up a live object, writes it to a message and then edits that message
 * where the object's own output does not fit. installNewSoundDefaults makes the program first,
 * because the performance embeds it in its layers, and hands both to install, which stores and
 * loads them. The voice model and effect types must be registered before the makers run.
 */
#include "NewSoundDefaults.h"

#include "StoredMessage.h"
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
#include <functional>
#include <stdexcept>

namespace Corvane::TestInstrument
{
namespace
{
constexpr std::int32_t numLayers = 4;
constexpr std::int32_t programInsertEffects = 3;
constexpr std::int32_t programAssignableMacros = 25;
constexpr std::int32_t performanceMacros = 11;

void setIdentifier (ZubiProtocolMessage::Effect& effect, std::int32_t typeIndex)
{
    const auto identifier = EffectTypeList::makeIdentifier (typeIndex);
    effect.set_type_uuid (identifier.getBytes().data(), identifier.getBytes().size());
}

} // namespace

void makeNewEffect (ZubiProtocolMessage::Effect& effect, std::int32_t typeIndex)
{
    // The cast accepts only the test instrument's own algorithms, so an identifier that resolves
    // to another kind of algorithm throws as well.
    auto* algorithm = dynamic_cast<const TestEffectAlgorithm*> (
        &EffectAlgorithmManager::getInstance().findAlgorithmById (EffectTypeList::makeIdentifier (typeIndex)));
    if (algorithm == nullptr)
        throw std::logic_error ("effect type " + std::to_string (typeIndex) + " is not registered");

    EffectSlotConfiguration configuration;
    configuration.algorithm = algorithm;
    TestEffect object (configuration, *algorithm);
    setIdentifier (effect, typeIndex);
    // The object exists only to write its initial data; the message keeps the bytes after the
    // object is gone.
    object.writeToBuffer (*effect.mutable_data());
}

void makeNewProgram (ZubiProtocolMessage::Program& message, const std::function<void (Program&)>& adjust)
{
    Program program ("", nullptr, nullptr);
    auto& patches = program.getPatches();
    // The patch slot must exist before its type can be set.
    patches.createChildren (0, 1, ChangeType::direct);
    auto* slot = dynamic_cast<DynamicProgramPatch*> (patches.getChild (0));
    if (slot == nullptr)
        throw std::logic_error ("a new program has no patch slot");
    slot->getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()), ChangeType::direct);
    program.getMacroModifiers().getAssignable().createChildren (0, programAssignableMacros, ChangeType::direct);
    // Runs after the patch and the macros are made, so adjust can change both, and before the
    // program is written.
    if (adjust)
        adjust (program);
    program.writeToMessage (message);

    // "Off" stores no data: its type is all an entry holds.
    auto& rack = *message.mutable_effect_rack();
    // Replaces whatever effects the program wrote, including those adjust may have set, with
    // exactly three "Off" entries of type 0.
    rack.clear_effect();
    for (std::int32_t i = 0; i < programInsertEffects; ++i)
        setIdentifier (*rack.add_effect(), 0);
}

namespace
{
// Makes the message the factory default of ofType's type, unless the user has a defaults file for
// it. ofType supplies the type; the stored content comes from the message.
void install (const StorableObjectBase& ofType, const google::protobuf::MessageLite& message)
{
    auto* fileSystem = FileSystem::getInstance();
    auto* defaults = DefaultsManager::getInstance();
    if (fileSystem == nullptr || defaults == nullptr || fileSystem->getRootPath().empty())
        throw std::runtime_error ("the test instrument needs a data folder for its defaults");

    const std::string typeName = ofType.getTypeName();
    const auto user = fileSystem->getDefaultsFile ("User", typeName);
    // The user's file wins: the message is then not used and the factory file is left as it is.
    if (std::filesystem::exists (user))
    {
        defaults->loadDefaultsFile (typeName, user);
        return;
    }

    const auto factory = fileSystem->getDefaultsFile ("Factory", typeName);
    // A new data folder may not have this folder yet; an existing one is no error.
    std::filesystem::create_directories (std::filesystem::path (factory).parent_path());
    StoredMessage stored (ofType, message);
    // The file is loaded only when the write succeeded, and a failure of either step throws.
    if (! ObjectFile::writeToFile (stored, factory, nullptr) || ! defaults->loadDefaultsFile (typeName, factory))
        throw std::runtime_error ("cannot write the factory defaults " + factory);
}
} // namespace

void makeNewPerformance (Context& context, const std::vector<ZubiProtocolMessage::Program>& layers, ZubiProtocolMessage::Performance& performance)
{
    Performance fresh ("", context);
    fresh.loadDefaultSettings();
    // Another start on this data folder reads the factory file written below: counts are set,
    // never added to.
    fresh.getMacros().setNumChildren (performanceMacros);
    // The editor's layer and scale sections edit a standard arpeggiator and two scale slots.
    fresh.getScaleList().setNumChildren (2);
    // A first track of another kind is passed over here; the check on the written message below
    // then throws.
    if (auto* track = dynamic_cast<InstrumentTrack*> (fresh.getTrackAt (0)))
        track->getArpeggiator().getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    fresh.writeToMessage (performance);

    // Also guards the remainder below, which would divide by zero without layers.
    if (performance.track_size() < 1 || ! performance.track (0).has_instrument_track() || layers.empty())
        throw std::logic_error ("a new performance has no instrument track to copy");
    performance.mutable_track()->DeleteSubrange (1, performance.track_size() - 1);
    // A copy, not a reference: the Clear below would otherwise destroy the track that every layer
    // is copied from.
    const auto first = performance.track (0);
    performance.mutable_track()->Clear();
    for (std::int32_t i = 0; i < numLayers; ++i)
    {
        auto& track = *performance.add_track();
        track.CopyFrom (first);
        // Layers repeat when there are fewer than four: two programs give 0, 1, 0, 1. Programs
        // beyond the fourth are not used.
        track.mutable_instrument_track()->mutable_program()->CopyFrom (layers[(std::size_t) i % layers.size()]);
    }

    if (performance.audio_output_channel_size() < 1)
        throw std::logic_error ("a new performance has no main output");
    auto& rack = *performance.mutable_audio_output_channel (0)->mutable_pre_fader_effect_rack();
    // The rack is emptied first, so effects that came with the loaded defaults do not pile up in
    // front of these two.
    rack.clear_effect();
    makeNewEffect (*rack.add_effect(), halcyraType);
    makeNewEffect (*rack.add_effect(), parametricEqType);
}

void installNewSoundDefaults (Context& context)
{
    ZubiProtocolMessage::Program program;
    makeNewProgram (program);
    {
        Program ofType ("", nullptr, nullptr);
        install (ofType, program);
    }

    ZubiProtocolMessage::Performance performance;
    // The single program is repeated in all four layers.
    makeNewPerformance (context, { program }, performance);
    Performance ofType ("", context);
    install (ofType, performance);
}
} // namespace Corvane::TestInstrument
