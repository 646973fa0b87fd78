/*
 * Turns plain structs describing a sample bank into the files of that bank. A test changes the
 * defaults where it needs to and calls write(), which takes the FlatBuffers metadata from
 * metadata() and puts it, the PCM files and the optional precache file into one folder derived
 * from owner and index. The PCM content is the same byte ramp whatever the samples say, so formats
 * and frame counts are told by the metadata alone. Values are passed on unchecked, which lets a
 * test describe inconsistent banks as well.
 */
#pragma once

#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/SampleBankMetadata_generated.h"
#include "Utility/ReservedUuid.h"

#include <array>
#include <cstdint>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace SampleBankTest
{
/** A temporary folder, removed with everything in it. */
struct TemporaryFolder
{
    TemporaryFolder()
    {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the folders of one process apart: process 4711 gets corvane-banks-4711-0, then
        // corvane-banks-4711-1.
        path = std::filesystem::temp_directory_path() / ("corvane-banks-" + std::to_string (::getpid()) + "-" + std::to_string (counter()++));
        std::filesystem::create_directories (path);
    }
    ~TemporaryFolder()
    {
        // With an error_code, remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }
    std::string string() const { return path.string(); }
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path path;
};

/** One data source of a test sample. */
struct Source
{
    std::uint8_t fileIndex = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t frameCount = 100;
    std::uint8_t bytesPerSample = 2;
    std::uint8_t channels = 1;
    std::uint8_t encoding = 0;
    std::vector<std::int32_t> coefficients;          // of channel 0, when set
    // The start and end also choose which bytes of the ramp write() copies into the precache file;
    // the offset goes into the metadata alone.
    std::vector<std::array<std::int32_t, 3>> caches; // precache offset, start, end
    float pitchOffset = 0.0f;
};

/** One test sample: own data, or a link to another sample. */
struct Sample
{
    // Not written to the metadata when linkTo is 0 or more.
    Source source;
    int linkTo = -1;    // -1: own data
    int sourceType = 0; // 0: from linkTo; else written as given (crafted files)
    std::uint32_t start = 0;
    std::uint32_t length = 100;
    bool reverse = false;
    std::vector<std::uint32_t> additionalStarts;
    std::uint32_t legatoStart = 0;
    std::uint32_t loopOnlyStart = 0;
    std::uint32_t loopStart = 0;
    bool loopOff = false;
    bool gainBoost = false;
};

/** One key zone. */
struct KeyZone
{
    std::uint16_t sample = 0;
    std::uint8_t channel = 0;
    std::uint8_t bottomKey = 0;
    std::uint8_t topKey = 127;
    std::uint8_t rootKey = 60;
};

/** One multisample. */
struct MultiSample
{
    std::string name = "Piano";
    std::vector<KeyZone> zones { KeyZone {} };
    std::int8_t typeCode = 0;
    Corvane::Uuid uuid {}; // nil: none written, so the bank gives the multisample its reserved UUID
};

/** A bank description that builds its metadata buffer and writes its files. */
struct BankBuilder
{
    // The metadata holds this string as it is, while paths and reserved UUIDs use the number
    // ownerByte() gives for it.
    std::string owner = "Zubi";
    std::int32_t index = 1;
    std::string name = "Test Bank";
    // The defaults of this and the next field fit together: one multisample whose single zone
    // spans keys 0 to 127 and refers to sample 0.
    std::vector<MultiSample> multiSamples { MultiSample {} };
    std::vector<Sample> samples { Sample {} };

    // Builds from the inside out: FlatBuffers cannot start a string, vector or table while another
    // table is open, so zones come before their multisample, sources before their sample, and the
    // bank table last.
    std::vector<std::uint8_t> metadata() const
    {
        namespace M = ZubiBankMetadata;
        flatbuffers::FlatBufferBuilder b (1024);
        std::vector<flatbuffers::Offset<M::MultiSample>> ms;
        for (const auto& m : multiSamples)
        {
            std::vector<flatbuffers::Offset<M::MultiSampleKeyZone>> zones;
            for (const auto& z : m.zones)
                zones.push_back (M::CreateMultiSampleKeyZone (b, M::CreateSampleLink (b, z.sample, z.channel), z.bottomKey, z.topKey, z.rootKey));
            // An offset left at zero makes the Create call omit the field, so a reader finds no
            // UUID instead of sixteen zero bytes. The codec, cache and additional-start vectors
            // below are left out in the same way when empty.
            flatbuffers::Offset<flatbuffers::Vector<std::uint8_t>> uuid;
            if (! m.uuid.isNull())
                uuid = b.CreateVector (m.uuid.getBytes().data(), m.uuid.getBytes().size());
            ms.push_back (M::CreateMultiSample (b, b.CreateString (m.name), b.CreateVector (zones), std::uint8_t (m.typeCode), 0, uuid));
        }
        std::vector<flatbuffers::Offset<M::Sample>> ss;
        for (const auto& s : samples)
        {
            flatbuffers::Offset<void> source;
            auto type = M::SampleSource_SampleDataSource;
            if (s.linkTo >= 0)
            {
                source = M::CreateSampleLink (b, std::uint16_t (s.linkTo)).Union();
                type = M::SampleSource_SampleLink;
            }
            else
            {
                std::vector<flatbuffers::Offset<M::StartCacheEntry>> caches;
                for (const auto& c : s.source.caches)
                    caches.push_back (M::CreateStartCacheEntry (b, std::uint32_t (c[0]), c[1], c[2]));
                std::vector<flatbuffers::Offset<M::CodecChannel>> codec;
                if (! s.source.coefficients.empty())
                    codec.push_back (M::CreateCodecChannel (b, b.CreateVector (s.source.coefficients), 1.5f));
                source = M::CreateSampleDataSource (b, s.source.fileIndex, s.source.dataOffset, s.source.frameCount, 48000,
                                                    s.source.bytesPerSample, s.source.channels, s.source.encoding,
                                                    codec.empty() ? 0 : b.CreateVector (codec), 0, s.source.pitchOffset,
                                                    caches.empty() ? 0 : b.CreateVector (caches)).Union();
            }
            // Replaces the union's type tag but not the table built above, so tag and content can
            // disagree on purpose. Zero keeps the matching tag, so it cannot be requested this
            // way.
            if (s.sourceType != 0)
                type = M::SampleSource (s.sourceType);
            auto starts = s.additionalStarts.empty() ? 0 : b.CreateVector (s.additionalStarts);
            ss.push_back (M::CreateSample (b, type, source, s.start, s.loopStart, s.length, s.legatoStart, s.loopOnlyStart, starts,
                                           0, 0, 0.0f, s.reverse, s.loopOff, s.gainBoost));
        }
        auto root = M::CreateSampleBank (b, 0, index, b.CreateString (owner), b.CreateString (name), b.CreateVector (ms), b.CreateVector (ss));
        M::FinishSampleBankBuffer (b, root);
        // Copies the bytes out, because the buffer belongs to the local builder and goes away with
        // it.
        return { b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize() };
    }

    std::uint8_t ownerByte() const
    {
        // An unknown owner becomes 255 instead of an error, so a test can still write a bank for
        // it.
        return owner == "Zubi" ? 0 : owner == "Pellin" ? 1 : owner == "User" ? 2 : 255;
    }

    /** The bank folder below the collections folder. */
    std::string folder (const std::string& collections) const
    {
        // The index is cut to 16 bits here and in the file names, while the metadata stores all
        // 32: index 65537 would share the folder of index 1.
        return Corvane::getReservedUuidFolder (collections, Corvane::ReservedUuid::forSampleBank (ownerByte(), std::uint16_t (index)).toUuid());
    }

    /** The metadata file's path below the collections folder. */
    std::string metadataPath (const std::string& collections) const
    {
        return folder (collections) + "/" + Corvane::ReservedUuid::forSampleBank (ownerByte(), std::uint16_t (index)).toString();
    }

    /** Writes the metadata file, one PCM data file per file index (pcmBytes bytes of a ramp each)
        and, when asked, the precache file holding the start-cache segments. */
    void write (const std::string& collections, std::int32_t pcmBytes = 4096, bool precache = true) const
    {
        // The folder has to exist first, since an ofstream creates a file but not its parent
        // directories.
        std::filesystem::create_directories (folder (collections));
        const auto bytes = metadata();
        std::ofstream (metadataPath (collections), std::ios::binary).write (reinterpret_cast<const char*> (bytes.data()), std::streamsize (bytes.size()));
        int files = 0;
        // The highest file index in use decides the count, gaps included: indices 0 and 2 give 3
        // files, 0 to 2. Links and indices from 128 up ask for one file at most, so a sample with
        // index 200 adds no long row of files. Without samples no PCM file is written.
        for (const auto& s : samples)
            files = std::max (files, s.linkTo < 0 && s.source.fileIndex < 128 ? s.source.fileIndex + 1 : 1);
        std::vector<std::uint8_t> data (static_cast<std::size_t> (pcmBytes));
        // The conversion to a byte wraps at 256: byte 36 is 252 and byte 37 is 259 - 256 = 3. A
        // test can thus work out the expected byte at any position.
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = std::uint8_t (i * 7);
        for (int f = 0; f < files; ++f)
        {
            Corvane::MonolithicPcmFile file (folder (collections), name, ownerByte(), std::uint16_t (index), f, pcmBytes);
            file.create (true);
            file.append (data.data(), pcmBytes);
            file.writeObjectInfo();
        }
        if (! precache)
            return;
        Corvane::MonolithicPcmFile file (folder (collections), name, ownerByte(), std::uint16_t (index), -2, 0);
        file.create (true);
        // Segments follow the order of the samples and of their caches, so the offsets given in
        // the caches have to be chosen to match. Each segment runs 33 bytes past the distance from
        // start to end: start 0 and end 1999 take 2032 bytes. The caller must keep end + 33 within
        // pcmBytes, as the copy reads straight from the ramp.
        for (const auto& s : samples)
            for (const auto& c : s.source.caches)
                file.append (data.data() + c[1], c[2] - c[1] + 33);
        file.writeObjectInfo();
    }
};
} // namespace SampleBankTest
