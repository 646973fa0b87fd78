#pragma once

#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "SampleBankBuilder.h"
#include "Utility/ReservedUuid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
/** Sample banks of the maker in a library that is open, as a program finds them at its start:
    bank n (counted from 1) in the collections folder, and one multisample row per multisample
    naming it and its bank. */
struct LibrarySampleBanks
{
    /** One bank: its name and the names of its multisamples. */
    struct Bank
    {
        std::string name;
        std::vector<std::string> multiSamples;
    };

    /** The reserved UUID of multisample n of bank `bank`. */
    static Corvane::Uuid multiSampleOf (std::uint16_t bank, std::uint32_t n)
    {
        return Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, bank, n).toUuid();
    }

    /** Writes the banks, the first as bank 1. */
    static void write (Corvane::SoundLibrary& library, const std::vector<Bank>& banks)
    {
        for (std::size_t i = 0; i < banks.size(); ++i)
        {
            const auto bank = static_cast<std::uint16_t> (i + 1);
            SampleBankTest::BankBuilder builder;
            builder.index = bank;
            builder.name = banks[i].name;
            builder.multiSamples.clear();
            for (const auto& name : banks[i].multiSamples)
                builder.multiSamples.push_back (SampleBankTest::MultiSample { name });
            builder.write (library.getCollectionsFolder());
            for (std::uint32_t n = 0; n < builder.multiSamples.size(); ++n)
            {
                ZubiProtocolMessage::SoundDatabase::Record record;
                record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE);
                record.mutable_info()->set_name (builder.multiSamples[n].name);
                record.mutable_info()->set_collection_name (builder.name);
                record.mutable_info()->set_uuid (Corvane::uuidToBinaryString (multiSampleOf (bank, n)));
                library.getDatabase()->writeRecord (record);
            }
        }
    }
};
} // namespace CorvaneServerTest
