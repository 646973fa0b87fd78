#include "BenchProduct.h"
#include "Database/SoundDatabase.h"
#include "Library/LibraryRoot.h"
#include "Library/SampleReferenceRemapper.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "Pool/PoolObject.h"
#include "Storage/MessageFile.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/Program.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Corvane;

namespace
{
/** An object outside any pool: evicting it only takes it off the list, so the figure is the
    manager's own. */
class IdleObject : public PoolObject
{
public:
    std::int32_t load (const std::atomic<bool>*) override { return loaded; }
};

/** One million manager calls, touch and evictOne alternating, over a list of range(0) idle
    objects: the least-recently-used bookkeeping every pool release and sample reclaim goes
    through. Target: under 100 ms per million. */
void poolTouchAndEvictMillion (benchmark::State& state)
{
    BenchProduct product;
    product.getSynchronousCallQueue().shutdown();
    BackgroundLoader loader (product);
    DynamicObjectPoolManager manager (product, loader);
    std::vector<std::unique_ptr<IdleObject>> objects (std::size_t (state.range (0)));
    for (auto& object : objects)
    {
        object = std::make_unique<IdleObject>();
        manager.touch (object.get());
    }

    constexpr std::int64_t calls = 1000000;
    std::size_t next = 0;
    for (auto _ : state)
    {
        for (std::int64_t i = 0; i < calls; i += 2)
        {
            manager.touch (objects[next].get());
            next = next + 1 == objects.size() ? 0 : next + 1;
            benchmark::DoNotOptimize (manager.evictOne (nullptr));
        }
    }
    state.SetItemsProcessed (std::int64_t (state.iterations()) * calls);
    for (auto& object : objects)
        manager.remove (object.get());
    loader.stop();
}
BENCHMARK (poolTouchAndEvictMillion)->Arg (256)->Arg (65536)->Unit (benchmark::kMillisecond);

/** A root whose voice model keeps a multisample set in each patch's data, as a sampling model
    might; the library's other needs are answered with nothing. */
class SamplingRoot : public LibraryRoot
{
public:
    std::unique_ptr<Progress> createLibraryProgress (const std::string&, std::int64_t) override { return nullptr; }
    void advanceLibraryProgress (GlobalProgressItem&, std::int64_t) override {}
    bool writesGetTimeStamps (ProductContext&) override { return false; }
    std::uint64_t getCollectionFolderInfo (const std::string&, const Uuid&, std::uint64_t&) override { return 0; }
    std::uint64_t getSampleBankMemorySize (const Uuid&) override { return 0; }

    int remapPatchSampleReferences (ZubiProtocolMessage::VoiceModelPatch& patch, const std::map<Uuid, Uuid>& table, std::string& log) override
    {
        ZubiProtocolMessage::MultiSampleSet set;
        set.ParseFromString (patch.data());
        const int count = SampleReferenceRemapper::remapMultiSampleSetReferences (set, table, log);
        patch.set_data (set.SerializeAsString());
        return count;
    }
};

Uuid numbered (std::uint8_t first, std::uint32_t n)
{
    Uuid::Bytes bytes {};
    bytes[0] = first;
    bytes[12] = std::uint8_t (n >> 24);
    bytes[13] = std::uint8_t (n >> 16);
    bytes[14] = std::uint8_t (n >> 8);
    bytes[15] = std::uint8_t (n);
    return Uuid (bytes);
}

/** The stored-file pass of a remapping over 1,000 stored programs, each with a patch playing
    four multisamples: every file is read, remapped and written back whole. The table swaps
    between two banks' multisamples each iteration, so every pass rewrites every file.
    Target: under 1 s. */
void remapPassThousandPrograms (benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("corvane-bench-remap-" + std::to_string (::getpid()));
    std::filesystem::remove_all (folder);
    SamplingRoot root;
    auto& library = *SoundLibrary::getInstance();
    if (! library.open (folder.string(), &root))
    {
        state.SkipWithError ("the library did not open");
        return;
    }

    constexpr int programs = 1000;
    constexpr std::uint32_t multiSamples = 4;
    for (int i = 0; i < programs; ++i)
    {
        ZubiProtocolMessage::MultiSampleSet set;
        for (std::uint32_t m = 0; m < multiSamples; ++m)
            set.add_velocity_zone()->mutable_multisample_reference()->set_uuid (uuidToBinaryString (numbered (0xA0, m)));
        ZubiProtocolMessage::Program program;
        auto* patch = program.add_patch();
        patch->set_name ("Layer");
        patch->set_data (set.SerializeAsString());

        ZubiProtocolMessage::ObjectInfo info;
        info.set_name ("Program " + std::to_string (i));
        const auto uuid = numbered (0x40, std::uint32_t (i));
        info.set_uuid (uuidToBinaryString (uuid));
        ZubiProtocolMessage::SoundDatabase::Record record;
        record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM);
        *record.mutable_info() = info;
        library.getDatabase()->writeRecord (record);
        writeMessageToFile (library.getFilePathForUuid (uuid), program, "Program", ZubiProtocolMessage::Program::CURRENT_VERSION, &info, true);
    }

    std::map<Uuid, Uuid> forward, back;
    for (std::uint32_t m = 0; m < multiSamples; ++m)
    {
        forward[numbered (0xA0, m)] = numbered (0xB0, m);
        back[numbered (0xB0, m)] = numbered (0xA0, m);
    }

    bool toB = true;
    for (auto _ : state)
    {
        std::string log;
        const int changed = library.remapStoredSampleReferences (toB ? forward : back, log);
        if (changed != programs * int (multiSamples))
            state.SkipWithError ("not every reference changed");
        toB = ! toB;
    }
    state.SetItemsProcessed (std::int64_t (state.iterations()) * programs);
    library.close();
    std::filesystem::remove_all (folder);
}
BENCHMARK (remapPassThousandPrograms)->Unit (benchmark::kMillisecond);
} // namespace
