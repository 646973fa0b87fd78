#include "Library/StoredSoundCheck.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/StorageFileHeader.h"

#include "Bank/Arpeggiator.pb.h"
#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/Performance.pb.h"
#include "Bank/Program.pb.h"
#include "Bank/Scale.pb.h"
#include "Database/SoundList.pb.h"
#include "Storage/FileInfo.pb.h"
#include "SubRate/Components/Modulator/MultiLaneStepSequencer/MultiLaneStepSequencer.pb.h"
#include "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.pb.h"
#include "SubRate/Components/Modulator/StepSequencer/StepSequencer.pb.h"
#include "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.pb.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"
#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"
#include "SubRate/Components/WaveSequencer/WaveSequencer.pb.h"
#include "SubRate/Fx/Effect.pb.h"

#include <limits>
#include <memory>

namespace Corvane
{
namespace
{
/** The message a stored type name holds (the message's own name), or null for a type the library
    keeps without knowing its message (samples, wave tables, PCM data). */
const google::protobuf::Message* messageOfType (const std::string& typeName)
{
    namespace M = ZubiProtocolMessage;
    static const google::protobuf::Message* const messages[] = {
        &M::MultiSampleSet::default_instance(),
        &M::Program::default_instance(),
        &M::Performance::default_instance(),
        &M::ArpeggiatorPatternParams::default_instance(),
        &M::RvxPianoType::default_instance(),
        &M::Scale::default_instance(),
        &M::RhythmicStepGenerator::default_instance(),
        &M::WaveSequencer::default_instance(),
        &M::StepSequencer::default_instance(),
        &M::MultiLaneStepSequencer::default_instance(),
        &M::ClassicVectorEG::default_instance(),
        &M::Effect::default_instance(),
        &M::SoundList::default_instance(),
        &M::RhythmicStepGeneratorMasterControl::default_instance(),
        &M::TimingLane::default_instance(),
        &M::RhythmicStepGeneratorLane::default_instance(),
        &M::OrreryPhysics::default_instance(),
    };
    for (const auto* message : messages)
        if (message->GetDescriptor()->name() == typeName)
            return message;
    return nullptr;
}

bool readsAsStoredSound (CodedStreamInput& input, bool whole)
{
    try
    {
        ZubiProtocolMessage::FileInfo fileInfo;
        if (! readFileHeader (fileInfo, input) || fileInfo.payload_info_size() < 1 || fileInfo.payload_info (0).num_items() < 1)
            return false;
        const auto* prototype = messageOfType (fileInfo.payload_info (0).type());
        if (prototype == nullptr)
        {
            if (! input.skipRecord())
                return false;
        }
        else if (const std::unique_ptr<google::protobuf::Message> message (prototype->New()); ! input.readMessage (*message))
            return false;
        std::int64_t records = 0;
        return ! whole || (countRecordsBefore (fileInfo, fileInfo.payload_info_size(), records) && skipRecords (input, records - 1));
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool readsAsStoredSound (const std::string& bytes, bool whole)
{
    if (bytes.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        return false;
    CodedStreamInput input;
    return input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size())) && readsAsStoredSound (input, whole);
}

bool fileReadsAsStoredSound (const std::string& path, bool whole)
{
    CodedStreamInput input;
    return input.openFile (path, 0) && readsAsStoredSound (input, whole);
}
} // namespace

bool isReadableStoredSound (const std::string& bytes) { return readsAsStoredSound (bytes, false); }

bool isReadableStoredSoundFile (const std::string& path) { return fileReadsAsStoredSound (path, false); }

bool isWholeStoredSound (const std::string& bytes) { return readsAsStoredSound (bytes, true); }

bool isWholeStoredSoundFile (const std::string& path) { return fileReadsAsStoredSound (path, true); }
} // namespace Corvane
