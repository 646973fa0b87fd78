#include "BankWalkLedger.h"

#include "BankWalkTraffic.h"

#include "Library/SoundTypes.h"

#include <gtest/gtest.h>

namespace CorvaneServerTest
{
using namespace ZubiProtocolMessage;

void BankWalkLedger::asked (const std::string& uuid, SoundDatabase::DataType type)
{
    const std::lock_guard lock (mutex);
    auto& sound = sounds[uuid];
    sound.type = type;
    sound.name.reset();
}

void BankWalkLedger::confirmed (const std::string& uuid, std::optional<std::string> name)
{
    const std::lock_guard lock (mutex);
    auto& sound = sounds[uuid];
    sound.confirmed = true;
    sound.name = std::move (name);
}

void BankWalkLedger::bankAsked()
{
    const std::lock_guard lock (mutex);
    bankKnown = false;
}

void BankWalkLedger::bankSaved (const std::string& name)
{
    const std::lock_guard lock (mutex);
    bankKnown = true;
    bankName = name;
}

int BankWalkLedger::check (InstrumentConnection& reader) const
{
    const std::lock_guard lock (mutex);
    int found = 0;
    for (const auto& [uuid, sound] : sounds)
    {
        if (! sound.confirmed)
            continue;
        ++found;
        ReadRecordRequest request;
        request.set_uuid (uuid);
        ReadRecordResponse response;
        reader.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        Corvane::Uuid parsed;
        Corvane::uuidFromBinaryString (uuid, parsed);
        const auto named = parsed.toString();
        if (response.result() != RESULT_OK)
        {
            ADD_FAILURE() << "a confirmed write of " << named << " (type " << sound.type << ") is lost";
            continue;
        }
        EXPECT_EQ (response.record().data_type(), sound.type) << named;
        if (sound.name)
        {
            EXPECT_EQ (response.record().info().name(), *sound.name) << named;
        }
    }
    if (bankKnown)
    {
        GetAllSampleCollectionInfoResponse all;
        reader.sounds().GetAllSampleCollectionInfo ({}, &all, InstrumentConnection::deadlineMs);
        bool listed = false;
        for (const auto& info : all.collection_info())
            if (info.uuid() == Corvane::uuidToBinaryString (BankWalkTraffic::bankUuid()))
                listed = info.name() == bankName;
        EXPECT_TRUE (listed) << "the saved bank \"" << bankName << "\" is not a collection any more";
        for (std::uint32_t n = 0; n < BankWalkTraffic::multiSamples; ++n)
        {
            ReadRecordRequest request;
            request.set_uuid (Corvane::uuidToBinaryString (BankWalkTraffic::multiSampleUuid (n)));
            ReadRecordResponse response;
            reader.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
            EXPECT_EQ (response.result(), RESULT_OK) << "multisample " << n << " of the saved bank";
        }
    }
    return found;
}
} // namespace CorvaneServerTest
