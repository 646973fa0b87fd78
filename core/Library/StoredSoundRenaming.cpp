/*
 * Renames a stored sound by parsing its message, setting the name and writing message and object
 * information out again. renameStoredSoundFile loads the file into memory and calls
 * renameStoredSound, which picks the message type from the data type and runs the rename template;
 * the result goes to the disk only if that succeeded. A renamed sound is written under the current
 * version, even when an older one was read.
 */
#include "Library/StoredSoundRenaming.h"

#include "Library/ReplacingFile.h"
#include "Storage/MessageFile.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/Performance.pb.h"
#include "Bank/Program.pb.h"
#include "Bank/Scale.pb.h"
#include "Database/SoundDatabase.pb.h"
#include "Database/SoundList.pb.h"
#include "Storage/ObjectInfo.pb.h"
#include "SubRate/Components/Modulator/MultiLaneStepSequencer/MultiLaneStepSequencer.pb.h"
#include "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.pb.h"
#include "SubRate/Components/Modulator/StepSequencer/StepSequencer.pb.h"
#include "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.pb.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"
#include "SubRate/Components/WaveSequencer/WaveSequencer.pb.h"
#include "SubRate/Fx/Effect.pb.h"

#include <fstream>
#include <iterator>

namespace Corvane
{
namespace
{
// A file stamped with an older version of the same form is read too and written back current.
template <typename Message>
bool rename (std::string& bytes, const std::string& name, std::int32_t version, std::int32_t oldestVersion)
{
    const std::string typeName = Message::descriptor()->name();
    Message message;
    ZubiProtocolMessage::ObjectInfo info;
    bool read = false;
    // Newest first: with version 3 and oldestVersion 1 it tries 3, 2 and 1 and stops at the first
    // that reads. With both equal there is one attempt.
    for (auto readable = version; ! read && readable >= oldestVersion; --readable)
    {
        // A failed attempt may leave fields behind, and these must not end up in the message
        // written later.
        message.Clear();
        info.Clear();
        read = readMessageFromBuffer (bytes, message, typeName, readable, &info);
    }
    if (! read)
        return false;

    message.set_name (name);
    std::string renamed;
    if (! writeMessageToBuffer (renamed, message, typeName, version, &info))
        return false;
    // This is the only change to the caller's bytes, made after both reading and writing worked,
    // so a false result leaves them untouched.
    bytes = std::move (renamed);
    return true;
}

template <typename Message>
bool rename (std::string& bytes, const std::string& name, std::int32_t version)
{
    return rename<Message> (bytes, name, version, version);
}
} // namespace

bool renameStoredSoundFile (std::int32_t dataType, const std::string& path, const std::string& name)
{
    std::string bytes;
    {
        // The block closes the input before the same path is replaced below.
        std::ifstream input (path, std::ios::binary);
        if (! input)
            return false;
        bytes.assign (std::istreambuf_iterator<char> (input), {});
        if (input.bad())
            return false;
    }
    // The order of the && matters: a sound that cannot be renamed never gets as far as
    // ReplacingFile.
    return renameStoredSound (dataType, bytes, name) && ReplacingFile (path).writeAndCommit (bytes);
}

bool renameStoredSound (std::int32_t dataType, std::string& bytes, const std::string& name)
{
    namespace M = ZubiProtocolMessage;
    using DB = ZubiProtocolMessage::SoundDatabase::DataType;

    switch (dataType)
    {
        // This type and StepSequencer name an oldest version and so accept older files; the others
        // must match the one version given, which for many is 0.
        case DB::DATA_TYPE_MULTISAMPLE_SET: return rename<M::MultiSampleSet> (bytes, name, M::MultiSampleSet::CURRENT_VERSION, M::MultiSampleSet::INITIAL_VERSION);
        case DB::DATA_TYPE_PROGRAM: return rename<M::Program> (bytes, name, M::Program::CURRENT_VERSION);
        case DB::DATA_TYPE_PERFORMANCE: return rename<M::Performance> (bytes, name, M::Performance::CURRENT_VERSION);
        case DB::DATA_TYPE_SCALE: return rename<M::Scale> (bytes, name, 0);
        case DB::DATA_TYPE_WAVE_SEQUENCER: return rename<M::WaveSequencer> (bytes, name, 0);
        case DB::DATA_TYPE_STEP_SEQUENCER: return rename<M::StepSequencer> (bytes, name, M::StepSequencer::CURRENT_VERSION, M::StepSequencer::CORVANE_VERSION);
        case DB::DATA_TYPE_CLASSIC_VECTOR_EG: return rename<M::ClassicVectorEG> (bytes, name, 0);
        case DB::DATA_TYPE_EFFECT: return rename<M::Effect> (bytes, name, 0);
        case DB::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL: return rename<M::RhythmicStepGeneratorMasterControl> (bytes, name, 0);
        case DB::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE: return rename<M::TimingLane> (bytes, name, 0);
        case DB::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE: return rename<M::RhythmicStepGeneratorLane> (bytes, name, 0);
        case DB::DATA_TYPE_SOUND_LIST: return rename<M::SoundList> (bytes, name, 0);
        case DB::DATA_TYPE_MULTI_LANE_STEP_SEQUENCER: return rename<M::MultiLaneStepSequencer> (bytes, name, 0);
        case DB::DATA_TYPE_ORRERY_PHYSICS: return rename<M::OrreryPhysics> (bytes, name, 0);
        // Types without a case are refused with their bytes unchanged.
        default: return false;
    }
}
} // namespace Corvane
