/*
 * Decides whether stored bytes or a file would load, without keeping what it reads. The public
 * functions differ only in their source and in whether later records count; each ends in the
 * shared readsAsStoredSound on a CodedStreamInput. That reads the header, matches the first
 * payload's type name to a message descriptor, and lets FramingWalk go through the first record
 * against it, with Utf8Check judging the texts. The input moves forward only, so these steps must
 * keep their order.
 */
#include "Library/StoredSoundCheck.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/StorageFileHeader.h"
#include "Utility/TextUtilities.h"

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

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Corvane
{
namespace
{
/** The message a stored type name holds (the message's own name), or null for a type the library
    keeps without knowing its message (samples, wave tables, PCM data). */
const google::protobuf::Message* messageOfType (const std::string& typeName)
{
    namespace M = ZubiProtocolMessage;
    // Default instances live as long as the program, so the table is built once and its pointers
    // can be handed out; only their descriptors are used here.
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

/** Checks UTF-8 given in pieces, as a parse checks a text field: no overlong forms, no
    surrogates, nothing past U+10FFFF. */
class Utf8Check
{
public:
    // The state is kept between calls, so a character may be split over two pieces: for E2 82 AC
    // cut after E2, needed is 2 when the first call ends, and the next call takes 82 and AC and
    // brings it to 0.
    bool feed (const std::uint8_t* bytes, std::size_t size) noexcept
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            if (needed == 0)
            {
                // Runs of plain ASCII, a word at a time.
                while (i + 8 <= size)
                {
                    std::uint64_t word;
                    // The copy lets a word be read from any address. The mask tests the top bit of
                    // each of the eight bytes; if one is set, bytes are taken singly below, with
                    // the word test tried again after each.
                    std::memcpy (&word, bytes + i, sizeof (word));
                    if ((word & 0x8080808080808080ull) != 0)
                        break;
                    i += 8;
                }
                // The word loop may have used up the piece exactly, as with 16 ASCII bytes;
                // reading bytes[i] would then go past the end.
                if (i == size)
                    break;
                const auto c = bytes[i];
                if (c < 0x80)
                    continue;
                if (! start (c))
                    return false;
            }
            else
            {
                const auto c = bytes[i];
                if (c < low || c > high)
                    return false;
                // The lead byte's own range holds for the first continuation byte only; later ones
                // may be anything from 80 to BF.
                low = 0x80;
                high = 0xBF;
                --needed;
            }
        }
        return true;
    }

    bool isComplete() const noexcept { return needed == 0; }

private:
    bool start (std::uint8_t c) noexcept
    {
        const auto lead = utf8Lead (c);
        if (lead.length < 2)
            return false;
        needed = static_cast<int> (lead.length) - 1;
        low = lead.low;
        high = lead.high;
        return true;
    }

    int needed = 0;
    std::uint8_t low = 0x80, high = 0xBF;
};

/** Goes through a record's fields as a parse of its message would, without building the message:
    each field's framing, the fields of nested messages of known fields, the UTF-8 of proto3 text
    fields. Whatever a parse would refuse, it refuses; it costs one read of the bytes, and it
    looks for a stop every few megabytes. */
class FramingWalk
{
public:
    FramingWalk (google::protobuf::io::CodedInputStream& recordInput, const StopCheck& stopCheck) : input (recordInput), stopped (stopCheck) {}

    // Expects a limit on the stream at the end of the message, since that limit both ends the loop
    // and bounds each length. It calls itself for nested messages, and true means that exactly the
    // message's bytes were used up.
    bool walkMessage (const google::protobuf::Descriptor* type, int depth)
    {
        namespace WF = google::protobuf::internal;
        using Lite = WF::WireFormatLite;
        // A parse refuses messages nested deeper than this.
        constexpr int deepest = 100;
        // The record itself is depth 0, so 100 levels below it pass and the next is refused.
        if (depth > deepest)
            return false;
        for (;;)
        {
            if (! mayGoOn())
                return false;
            // The end of the message is the end of its bytes; a tag of 0, or one cut short, is refused.
            if (input.BytesUntilLimit() == 0)
                return true;
            const auto tag = input.ReadTagNoLastTag();
            if (tag == 0 || Lite::GetTagFieldNumber (tag) == 0 || Lite::GetTagWireType (tag) == Lite::WIRETYPE_END_GROUP)
                return false;
            if (Lite::GetTagWireType (tag) != Lite::WIRETYPE_LENGTH_DELIMITED)
            {
                // This steps over numbers and whole groups, including a group's end tag, which is
                // why an end tag met by the loop itself is unmatched and refused above.
                if (! Lite::SkipField (&input, tag))
                    return false;
                continue;
            }
            int length = 0;
            if (! input.ReadVarintSizeAsInt (&length) || length > input.BytesUntilLimit())
                return false;
            // A field number the message does not know gives null, and its bytes are stepped over.
            // Only proto3 strings are held to UTF-8; proto2 strings and bytes fields are skipped.
            const auto* field = type != nullptr ? type->FindFieldByNumber (static_cast<int> (Lite::GetTagFieldNumber (tag))) : nullptr;
            bool walked = false;
            if (field != nullptr && field->type() == google::protobuf::FieldDescriptor::TYPE_MESSAGE)
            {
                // PushLimit does not widen an outer limit, so the length was compared with the
                // bytes left first; an overlong one would otherwise be cut to fit unnoticed.
                // Popping restores the outer limit for the fields that follow.
                const auto limit = input.PushLimit (length);
                walked = walkMessage (field->message_type(), depth + 1);
                input.PopLimit (limit);
            }
            else if (field != nullptr && field->type() == google::protobuf::FieldDescriptor::TYPE_STRING
                     && field->file()->syntax() == google::protobuf::FileDescriptor::SYNTAX_PROTO3)
                walked = checkText (length);
            else
                walked = skip (length);
            if (! walked)
                return false;
        }
    }

private:
    static constexpr int stopCheckBytes = 4 << 20;

    bool mayGoOn()
    {
        if (input.CurrentPosition() - lastStopCheck < stopCheckBytes)
            return true;
        lastStopCheck = input.CurrentPosition();
        return ! stopped || ! stopped();
    }

    bool skip (int length)
    {
        while (length > 0)
        {
            // A field of 10 MiB goes in steps of 4, 4 and 2 MiB, so a stop is noticed within a
            // single large field too.
            const int step = std::min (length, stopCheckBytes);
            if (! input.Skip (step) || ! mayGoOn())
                return false;
            length -= step;
        }
        return true;
    }

    bool checkText (int length)
    {
        Utf8Check check;
        while (length > 0)
        {
            const void* data = nullptr;
            int available = 0;
            if (! input.GetDirectBufferPointer (&data, &available) || available <= 0)
                return false;
            // The buffer may reach past the text into the next field, so only the text's share is
            // checked. Fetching the pointer consumes nothing; the Skip does.
            available = std::min (available, length);
            if (! check.feed (static_cast<const std::uint8_t*> (data), static_cast<std::size_t> (available)) || ! input.Skip (available)
                || ! mayGoOn())
                return false;
            length -= available;
        }
        return check.isComplete();
    }

    google::protobuf::io::CodedInputStream& input;
    const StopCheck& stopped;
    int lastStopCheck = 0;
};

bool readsAsStoredSound (CodedStreamInput& input, bool whole, const StopCheck& stopped)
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
        else if (! input.walkRecord ([&] (google::protobuf::io::CodedInputStream& record) {
                     return FramingWalk (record, stopped).walkMessage (prototype->GetDescriptor(), 0);
                 }))
            return false;
        // A record smaller than the walk's stop interval may pass without the question being
        // asked, so it is asked once more here.
        if (stopped && stopped())
            return false;
        // With whole set, the records of all payloads are counted and one is taken off for the
        // record already read: a header listing 1 and 2 items gives 3, leaving 2 to skip.
        std::int64_t records = 0;
        return ! whole || (countRecordsBefore (fileInfo, fileInfo.payload_info_size(), records) && skipRecords (input, records - 1));
    }
    catch (const std::exception&)
    {
        // A standard exception, whether from reading or from the stop check itself, counts as
        // unreadable.
        return false;
    }
}

bool readsAsStoredSound (const std::string& bytes, bool whole, const StopCheck& stopped)
{
    // The input takes a 32-bit length; a larger size would be changed by the cast.
    if (bytes.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        return false;
    CodedStreamInput input;
    return input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size())) && readsAsStoredSound (input, whole, stopped);
}

bool fileReadsAsStoredSound (const std::string& path, bool whole, const StopCheck& stopped)
{
    CodedStreamInput input;
    return input.openFile (path, 0) && readsAsStoredSound (input, whole, stopped);
}
} // namespace

bool isReadableStoredSound (const std::string& bytes, const StopCheck& stopped) { return readsAsStoredSound (bytes, false, stopped); }

bool isReadableStoredSoundFile (const std::string& path, const StopCheck& stopped) { return fileReadsAsStoredSound (path, false, stopped); }

bool isWholeStoredSound (const std::string& bytes, const StopCheck& stopped) { return readsAsStoredSound (bytes, true, stopped); }

bool isWholeStoredSoundFile (const std::string& path, const StopCheck& stopped) { return fileReadsAsStoredSound (path, true, stopped); }
} // namespace Corvane
