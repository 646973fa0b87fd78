/*
 * Maps the multisample indices of a legacy bank to the UUIDs of the bank's multisamples and saves
 * the map as a protobuf message. writeForBank reads the metadata, builds the table and writes it,
 * stopping at the first step that fails. A key pairs a list UUID, made from the bank number and a
 * mono or stereo flag, with an index in that list. Targets are found by name, so the bank must
 * have its names before the table is built.
 */
#include "SampleBank/Legacy/MultiSampleRemapTable.h"

#include "Bank/PCM/VarnothSupport/VarnothMultiSampleRemapping.pb.h"
#include "SampleBank/Legacy/LegacyBankMetadataFile.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"
#include "File/FileOpening.h"
#include "Storage/CodedStreamOutput.h"

#include <Poco/Logger.h>

#include <filesystem>
#include <iostream>

namespace Corvane
{
// 32768 is caught before the subtraction, which would make it 1; 32769 gives 2. Negative numbers
// pass through unchanged.
std::int32_t MultiSampleRemapTable::bankCodeOf (std::int32_t bankNumber) noexcept
{
    if (bankNumber < 0)
        return bankNumber;
    if (bankNumber == 32768)
        return 0;
    return std::int32_t (std::int64_t (bankNumber) - 32767);
}

Uuid::Bytes MultiSampleRemapTable::legacyListUuid (std::int32_t bankCode, bool stereo) noexcept
{
    Uuid::Bytes bytes {};
    bytes[0] = 'Z';
    bytes[1] = 'U';
    bytes[2] = 'B';
    bytes[3] = 'I';
    bytes[12] = 'M';
    bytes[13] = 'S';
    // Unsigned arithmetic keeps negative codes well defined, and only the low byte is stored: code
    // 2 gives 4 for mono and 5 for stereo, code -1 gives 254 and 255.
    bytes[15] = std::uint8_t ((std::uint32_t (bankCode) * 2u + (stereo ? 1u : 0u)) & 0xFFu);
    return bytes;
}

void MultiSampleRemapTable::build (const LegacyBankMetadataFile& metadata, const SampleBankLumbrel& bank, std::int32_t bankNumber)
{
    entries.clear();
    const auto code = bankCodeOf (bankNumber);
    const auto mono = legacyListUuid (code, false);
    const auto stereo = legacyListUuid (code, true);
    const auto& names = metadata.multiSampleNames;
    const auto& drums = metadata.drumSampleNames;

    // Pairs go in first so that their channel choices stand. If pair 0 holds 3 and 4, stereo index
    // 0 gets channel select 0, mono 3 gets 1 and mono 4 gets 2, all with the target found under
    // the left name.
    for (std::size_t i = 0; i < metadata.stereoMultiSamples.size(); ++i)
    {
        // Both values index the name list directly and must lie within it; writeForBank builds
        // only after a read that returned ok.
        const auto [left, right] = metadata.stereoMultiSamples[i];
        const auto target = bank.findMultiSampleByName (names[left]);
        entries[{ stereo, std::int32_t (i) }] = { target, 0 };
        entries[{ mono, left }] = { target, 1 };
        entries[{ mono, right }] = { target, 2 };
    }
    // try_emplace leaves the entries of paired names alone and adds the rest with channel select
    // 0.
    for (std::size_t i = 0; i < names.size(); ++i)
        entries.try_emplace ({ mono, std::int32_t (i) }, Target { bank.findMultiSampleByName (names[i]), 0 });

    // Drums continue the index ranges of the multisamples: with counts[0] at 10, drum 2 has mono
    // index 12.
    const auto n = std::int32_t (metadata.counts[0]);
    const auto stereoCount = std::int32_t (metadata.counts[5]);
    for (std::size_t i = 0; i < metadata.stereoDrumSamples.size(); ++i)
    {
        const auto [left, right] = metadata.stereoDrumSamples[i];
        const auto target = bank.findDrumMultiSampleByName (drums[left]);
        entries[{ stereo, stereoCount + std::int32_t (i) }] = { target, 0 };
        entries[{ mono, n + left }] = { target, 1 };
        entries[{ mono, n + right }] = { target, 2 };
    }
    for (std::size_t i = 0; i < drums.size(); ++i)
        entries.try_emplace ({ mono, n + std::int32_t (i) }, Target { bank.findDrumMultiSampleByName (drums[i]), 0 });
}

bool MultiSampleRemapTable::write (const std::string& path) const
{
    ZubiProtocolMessage::VarnothMultiSampleRemapping message;
    for (const auto& [key, target] : entries)
    {
        auto* remap = message.add_remap();
        remap->mutable_old_multisample()->set_uuid (std::string (key.first.begin(), key.first.end()));
        remap->mutable_old_multisample()->set_index (key.second);
        const auto& bytes = target.multiSample.getBytes();
        remap->mutable_new_multisample()->set_uuid (std::string (bytes.begin(), bytes.end()));
        remap->mutable_new_multisample()->set_channel_select (
            ZubiProtocolMessage::SampleReference::ChannelSelect (target.channelSelect));
    }
    if (! createFoldersSynced (std::filesystem::path (path).parent_path().string()))
        return false;
    return replaceFileWith (path, [&message] (const std::string& temporaryPath)
    {
        CodedStreamOutput stream;
        if (! stream.openFile (temporaryPath, 0, true, false))
            return false;
        stream.writeMessage (message);
        const bool failed = stream.hadError();
        // close is called first so that it runs even after a write error; either failure makes the
        // callback return false.
        return stream.close() && ! failed;
    });
}

std::string MultiSampleRemapTable::pathFor (const std::string& metadataFilePath)
{
    const auto slash = metadataFilePath.find_last_of ('/');
    const auto dot = metadataFilePath.find_last_of ('.');
    // A dot counts as an extension only after the last slash: "/a.b/kit" is kept whole, while
    // "/a/kit.x" is cut to "/a/kit" before the suffix is added.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? metadataFilePath.substr (0, dot) : metadataFilePath) + ".MultiSampleRemapTable";
}

bool MultiSampleRemapTable::writeForBank (const SampleBankLumbrel& bank, std::int32_t bankNumber, const std::string& legacyPath,
                                          const std::string& metadataFilePath)
{
    auto& log = Poco::Logger::get ("SampleTransfer");
    LegacyBankMetadataFile metadata;
    const auto status = metadata.read (legacyPath);
    if (status != LegacyBankMetadataFile::Status::ok)
    {
        const char* message = LegacyBankMetadataFile::messageOf (status);
        std::cout << message << std::endl;
        log.warning ("%s: %s", std::string (message), legacyPath);
        return false;
    }
    MultiSampleRemapTable table;
    table.build (metadata, bank, bankNumber);
    const auto path = pathFor (metadataFilePath);
    if (! table.write (path))
    {
        log.error ("The multisample remap table could not be written: %s", path);
        return false;
    }
    return true;
}
} // namespace Corvane
