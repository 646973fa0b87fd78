/*
 * Writes a set of factory sounds to the disk: a sample bank of computed waveforms, then
 * descriptions of its multisamples, effects, programs, performances and a set list. Each layer
 * refers to the one below by UUID: programs to multisamples, the set list to performances. Those
 * UUIDs are fixed or built from reserved numbers, so they are the same in every run. `write`
 * drives it all and throws when a file cannot be written, leaving what it wrote before in place. A
 * bank whose metadata already matches is left alone, while the sounds are written again at each
 * call.
 */
#include "FactoryContent.h"

#include "NewSoundDefaults.h"
#include "StoredMessage.h"
#include "TestEffectTables.h"

#include "Catalogue/Mixer/EffectTypeList.h"
#include "Catalogue/Tables/EffectTypeTable.h"
#include "Database/SoundList.pb.h"
#include "File/FileOpening.h"
#include "File/FileSyncing.h"
#include "Library/SoundTypes.h"
#include "Object/Object.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/SampleBankMetadata_generated.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectFile.h"
#include "Storage/ObjectInfo.pb.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

namespace Corvane::TestInstrument
{
namespace
{
constexpr const char* bankName = "Factory Waves";
constexpr const char* maker = "Zubi";
// A whole number of cycles (4800 / 160 = 30), so the end of a wave runs into its start without a
// jump in phase. Keep it a multiple of `framesPerCycle`.
constexpr std::uint32_t framesPerWave = 4800;
constexpr int framesPerCycle = 160; // 300 Hz at 48 kHz
constexpr int setListSlots = 64;

const char* const waveNames[FactoryContent::numWaveforms] = { "Sine", "Saw", "Square", "Triangle" };
const char* const programNames[FactoryContent::numWaveforms] = { "Sine Lead", "Saw Bass", "Square Keys", "Triangle Pad" };
const char* const performanceNames[FactoryContent::numPerformances] = { "Factory Layers", "Saw Stack", "Soft Pad" };

/** The group entries of the type boxes whose identifier no type shares, and the type of the
    effect filed under each (named after the group). */
struct GroupEffect
{
    const char* entry;
    // Has to equal a name that `EffectTypeList::nameOfType` gives; with another name the group
    // silently gets no effect.
    const char* typeName;
};
const GroupEffect groupEffects[] = { { "EQ (All)", "Parametric EQ" },
                                     { "Chorus (All)", "Modern Chorus" },
                                     { "Delay (All)", "Stereo/Cross Delay" },
                                     { "Reverb (All)", "Halcyra" } };

/** One cycle's value at phase 0..1 of waveform w, -1..1. */
double waveAt (int w, double phase)
{
    // The triangle climbs from -1 at phase 0 to 1 at 0.5, where both halves meet (4 * 0.5 - 1 = 3
    // - 4 * 0.5 = 1), and falls back to -1.
    switch (w)
    {
        case 0: return std::sin (2.0 * M_PI * phase);
        case 1: return 2.0 * phase - 1.0;
        case 2: return phase < 0.5 ? 1.0 : -1.0;
        default: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    }
}

std::string bankFolder (const std::string& collections)
{
    return getReservedUuidFolder (collections, ReservedUuid::forSampleBank (FactoryContent::bankOwner, FactoryContent::bankIndex).toUuid());
}

// Builds the bank's metadata as a FlatBuffer. It holds no date or other changing value, because
// `writeBank` compares these bytes with the stored file to tell whether the bank is already there.
std::vector<std::uint8_t> bankMetadata()
{
    namespace M = ZubiBankMetadata;
    // A FlatBuffer is built from the inside out: strings, vectors and child tables must be
    // finished before the table that holds them is started, hence the nested calls and the root at
    // the end.
    flatbuffers::FlatBufferBuilder b (2048);
    std::vector<flatbuffers::Offset<M::MultiSample>> multiSamples;
    std::vector<flatbuffers::Offset<M::Sample>> samples;

    for (int w = 0; w < FactoryContent::numWaveforms; ++w)
    {
        // Sample w is the one that multisample w links to, so both vectors have to be filled in
        // the same order.
        std::vector<flatbuffers::Offset<M::MultiSampleKeyZone>> zones { M::CreateMultiSampleKeyZone (
            b, M::CreateSampleLink (b, std::uint16_t (w), 0), 0, 127, 62) };
        const auto uuid = FactoryContent::getMultiSampleUuid (w);
        std::vector<flatbuffers::Offset<flatbuffers::String>> categories { b.CreateString ("Synth") };
        multiSamples.push_back (M::CreateMultiSample (b, b.CreateString (waveNames[w]), b.CreateVector (zones), 0, b.CreateString (maker),
                                                      b.CreateVector (uuid.getBytes().data(), uuid.getBytes().size()),
                                                      b.CreateVector (categories)));

        // The offset counts bytes, not frames: at two bytes a frame, wave 2 starts at 2 * 4800 * 2
        // = 19200. It has to agree with the layout that `bankPcm` writes.
        const auto source = M::CreateSampleDataSource (b, 0, std::uint32_t (w) * framesPerWave * 2, framesPerWave, 48000, 2, 1, 0);
        samples.push_back (M::CreateSample (b, M::SampleSource_SampleDataSource, source.Union(), 0, 0, framesPerWave));
    }

    auto root = M::CreateSampleBank (b, 0, FactoryContent::bankIndex, b.CreateString (maker), b.CreateString (bankName),
                                     b.CreateVector (multiSamples), b.CreateVector (samples));
    M::FinishSampleBankBuffer (b, root);
    // Copies the bytes out, as the builder's buffer goes away with the builder.
    return { b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize() };
}

std::vector<std::uint8_t> bankPcm()
{
    // 16-bit little-endian PCM, the waveforms one after another in data file 0.
    std::vector<std::uint8_t> pcm;
    pcm.reserve (FactoryContent::numWaveforms * framesPerWave * 2);
    for (int w = 0; w < FactoryContent::numWaveforms; ++w)
        for (std::uint32_t i = 0; i < framesPerWave; ++i)
        {
            // The peak is 0.7 of full scale, 22937. The detour through an unsigned value gives the
            // two's complement bytes of a negative sample: the saw starts at -22937, which is
            // 0xA667 and is stored as 67 A6.
            const auto value = std::int16_t (std::lround (0.7 * 32767.0 * waveAt (w, double (i % framesPerCycle) / framesPerCycle)));
            pcm.push_back (std::uint8_t (std::uint16_t (value) & 0xff));
            pcm.push_back (std::uint8_t (std::uint16_t (value) >> 8));
        }
    return pcm;
}

// A file that cannot be opened counts as different, so a missing bank gets written.
bool holdsExactly (const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ifstream in (path, std::ios::binary);
    return in.is_open() && std::vector<std::uint8_t> (std::istreambuf_iterator<char> (in), {}) == bytes;
}

void writeBank (const std::string& collections)
{
    const auto folder = bankFolder (collections);
    const auto metadataPath = FactoryContent::getBankMetadataPath (collections);
    const auto metadata = bankMetadata();
    // The metadata takes its place last, once the PCM files are on the disk: where it is whole,
    // so is the bank (a start may have registered it already, so it is not written again).
    if (holdsExactly (metadataPath, metadata))
        return;

    const auto pcm = bankPcm();
    MonolithicPcmFile data (folder, bankName, FactoryContent::bankOwner, FactoryContent::bankIndex, 0, std::int32_t (pcm.size()));
    // The precache file goes with the bank but gets no PCM here, only its object information; its
    // size is therefore 0.
    MonolithicPcmFile precache (folder, bankName, FactoryContent::bankOwner, FactoryContent::bankIndex, ReservedUuid::precacheFileIndex, 0);
    if (! data.create (true) || ! precache.create (true))
        throw std::runtime_error ("cannot write the factory bank's PCM in " + folder);
    data.append (pcm.data(), std::int32_t (pcm.size()));
    data.writeObjectInfo();
    precache.writeObjectInfo();
    if (! data.finish() || ! precache.finish())
        throw std::runtime_error ("cannot write the factory bank's PCM in " + folder);

    // The metadata is written to a temporary path first and takes the real one through
    // `replaceFileWith`. The stream is closed before its state is returned, so that an error in
    // the last flush also counts as a failed write.
    const bool written = replaceFileWith (metadataPath, [&metadata] (const std::string& temporaryPath)
    {
        std::ofstream out (temporaryPath, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (metadata.data()), std::streamsize (metadata.size()));
        out.close();
        return bool (out);
    });
    if (! written)
        throw std::runtime_error ("cannot write the factory bank in " + folder);
}

/** The description of a factory sound. */
ZubiProtocolMessage::ObjectInfo factoryInfo (const Uuid& uuid, const std::string& name, const std::string& category)
{
    // One time serves as both creation and modification date. It makes the descriptions differ
    // from one run to the next, unlike the bank's metadata.
    const auto now = static_cast<std::uint64_t> (
        std::chrono::duration_cast<std::chrono::seconds> (std::chrono::system_clock::now().time_since_epoch()).count());
    ZubiProtocolMessage::ObjectInfo info;
    info.set_uuid (uuidToBinaryString (uuid));
    info.set_name (name);
    info.add_instrument_main_category (category);
    info.set_author (maker);
    info.set_collection_name ("Factory");
    info.set_product ("SNVX");
    info.set_created_unix_time (now);
    info.set_last_modified_unix_time (now);
    info.set_write_protected (true);
    return info;
}

void writeSound (const std::string& folder, const std::string& fileName, StoredMessage stored, const ZubiProtocolMessage::ObjectInfo& info)
{
    const auto path = (std::filesystem::path (folder) / fileName).string();
    // Synced together once all are written (see `FactoryContent::write`).
    if (! ObjectFile::writeToFile (stored, path, &info, FileSync::byCaller))
        throw std::runtime_error ("cannot write the factory sound " + path);
}

/** The catalogue's identifier of the factory effect of a type name; empty when it has none. */
std::string catalogueUuidOf (const std::string& typeName)
{
    // The names are compared whole, and the first entry that matches wins, in the order of the
    // groups. Group entries such as "EQ (All)" are found in the same way as types.
    getEffectTypeTable();
    for (const auto& group : EffectTypeTable::getInstance().groups)
        for (const auto& entry : group)
            if (typeName == entry.name)
                return entry.uuid;
    return {};
}

// The owner and the bank index are the same for all factory objects, so only the kind and the
// index tell two of these UUIDs apart.
Uuid reserved (std::uint8_t kind, int index)
{
    return ReservedUuid (FactoryContent::bankOwner, kind, FactoryContent::bankIndex, std::uint32_t (index)).toUuid();
}
} // namespace

std::string FactoryContent::getBankMetadataPath (const std::string& collectionsFolder)
{
    return bankFolder (collectionsFolder) + "/" + ReservedUuid::forSampleBank (bankOwner, bankIndex).toString();
}

Uuid FactoryContent::getMultiSampleUuid (int index)
{
    return reserved (ReservedUuid::multiSample, index);
}

Uuid FactoryContent::getPerformanceUuid (int index)
{
    return reserved (ReservedUuid::performance, index);
}

Uuid FactoryContent::getSetListUuid()
{
    // A set list has no reserved kind: a fixed UUID of its own.
    return Uuid::parseOrNull ("7a756269-0000-4000-8000-5e7115700001");
}

void FactoryContent::write (Context& context, const std::string& collectionsFolder, const std::string& contentFolder)
{
    writeBank (collectionsFolder);
    if (! createFoldersSynced (contentFolder))
        throw std::runtime_error ("cannot make the folder " + contentFolder);
    // What a write cut short left beside the sounds goes: only whole sounds lie in the folder.
    std::error_code error;
    // Entries are walked with error codes instead of exceptions: a folder that cannot be read ends
    // the loop, and a file that cannot be removed is passed over.
    for (std::filesystem::directory_iterator entry (contentFolder, error), end; ! error && entry != end; entry.increment (error))
        if (std::error_code ignored; isTemporaryFileName (entry->path().filename().string()))
            std::filesystem::remove (entry->path(), ignored);

    // The bank's multisamples as the bank's import lists them, write protected and dated: the
    // factory reset imports this description after the bank.
    for (int w = 0; w < numWaveforms; ++w)
    {
        // `factoryInfo` fills in the values of a factory sound; a multisample belongs to the bank
        // instead, so the collection becomes the bank's, with its place in it, and the product
        // goes.
        auto info = factoryInfo (getMultiSampleUuid (w), waveNames[w], "Synth");
        info.set_collection_name (bankName);
        info.set_index_in_collection (std::uint32_t (w));
        info.clear_product();
        const auto path = (std::filesystem::path (contentFolder) / (std::string (waveNames[w]) + ".ObjectInfo")).string();
        // The information is passed twice: it is the content of the file and also the description
        // stored with it.
        if (! writeMessageToFile (path, info, "ObjectInfo", 0, &info, false))
            throw std::runtime_error ("cannot write the factory description " + path);
    }

    // One effect of each type, filed under the identifier the type's entry loads, and one of a
    // type of the group under each group entry's own identifier.
    std::set<std::string> written;
    // Writes one effect unless its identifier is null or was used before. Where several types
    // share an identifier, the first one gets the file and the later ones are skipped, so no two
    // effects carry the same UUID.
    const auto writeEffect = [&] (std::int32_t typeIndex, const std::string& name, const std::string& uuidText, const std::string& fileName)
    {
        const auto uuid = Uuid::parseOrNull (uuidText);
        if (uuid.isNull() || ! written.insert (uuidText).second)
            return;
        ZubiProtocolMessage::Effect effect;
        makeNewEffect (effect, typeIndex);
        effect.set_name (name);
        writeSound (contentFolder, fileName, StoredMessage ("Effect", ZubiProtocolMessage::Effect::CURRENT_VERSION, effect),
                    factoryInfo (uuid, name, "Factory"));
    };
    // Types come before groups, so an identifier that a type has claimed is no longer free for a
    // group entry.
    for (const auto& type : getEffectTypeRows())
    {
        const std::string name = EffectTypeList::nameOfType (type.typeIndex);
        writeEffect (type.typeIndex, name, catalogueUuidOf (name), "Effect " + std::to_string (type.typeIndex) + ".effect");
    }
    for (const auto& group : groupEffects)
        for (const auto& type : getEffectTypeRows())
            if (EffectTypeList::nameOfType (type.typeIndex) == std::string (group.typeName))
            {
                // Name, identifier and file name come from the group entry and only the content
                // from the type. "Parametric EQ" thus gets a file under its type index as well as
                // one named after its group, and neither overwrites the other.
                const auto name = trimAllSuffix (group.entry);
                writeEffect (type.typeIndex, name, catalogueUuidOf (group.entry), "Effect " + name + ".effect");
            }

    // A program per waveform: the test voice playing its multisample.
    std::vector<ZubiProtocolMessage::Program> programs (numWaveforms);
    for (int w = 0; w < numWaveforms; ++w)
    {
        // The function changes the new program as an object, before it ends up in the message. The
        // path has to lead to the multisample of the first patch's first velocity layer; if a new
        // program is laid out differently, the check throws rather than storing a program without
        // its waveform.
        makeNewProgram (programs[(std::size_t) w], [w] (Program& program)
        {
            // A new layer plays a multisample (its other type is a wave sequence).
            auto* multiSample = program.getObjectByPath ("Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|MultiSample");
            if (multiSample == nullptr)
                throw std::logic_error ("a new program's oscillator plays no multisample");
            multiSample->setValue (Value::makeUuid (getMultiSampleUuid (w)), ChangeType::direct);
        });
        programs[(std::size_t) w].set_name (programNames[w]);
        // An empty object stands in for the type name and version that the effects and the set
        // list pass by hand.
        Program ofType ("", nullptr, nullptr);
        writeSound (contentFolder, std::string (programNames[w]) + ".program", StoredMessage (ofType, programs[(std::size_t) w]),
                    factoryInfo (reserved (ReservedUuid::program, w), programNames[w], "Synth"));
    }

    // Performances whose layers play the programs, and the set list that holds them.
    ZubiProtocolMessage::SoundList setList;
    setList.set_name ("Factory Set List");
    for (int p = 0; p < numPerformances; ++p)
    {
        std::vector<ZubiProtocolMessage::Program> layers;
        // Each performance starts one program further on and wraps around: for p = 2 the four
        // layers are programs 2, 3, 0 and 1, so Square Keys comes first and Saw Bass last.
        for (int l = 0; l < 4; ++l)
            layers.push_back (programs[(std::size_t) ((p + l) % numWaveforms)]);
        ZubiProtocolMessage::Performance performance;
        makeNewPerformance (context, layers, performance);
        performance.set_name (performanceNames[p]);
        const auto uuid = getPerformanceUuid (p);
        Performance ofType ("", context);
        writeSound (contentFolder, std::string (performanceNames[p]) + ".performance", StoredMessage (ofType, performance),
                    factoryInfo (uuid, performanceNames[p], "Synth"));
        // The set list holds only the UUID, which has to be the one the performance was stored
        // under just above. Its items follow the order of the performances.
        setList.add_item()->set_uuid (uuidToBinaryString (uuid));
    }
    // Fills the list up to 64 items with UUIDs of zero bytes. They have the full binary length, so
    // every item holds a UUID of the same size.
    while (setList.item_size() < setListSlots)
        setList.add_item()->set_uuid (std::string (Uuid::size, '\0'));
    writeSound (contentFolder, "Factory Set List.soundlist", StoredMessage ("SoundList", ZubiProtocolMessage::SoundList::CURRENT_VERSION, setList),
                factoryInfo (getSetListUuid(), "Factory Set List", "Factory"));

    // One sync of the file system for the sounds' files and their folder.
    if (! syncFileSystemOf (contentFolder))
        throw std::runtime_error ("cannot bring the factory sounds in " + contentFolder + " to the disk");
}
} // namespace Corvane::TestInstrument
