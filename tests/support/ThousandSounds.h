#pragma once

#include "API/Message/SoundLibraryMessages.pb.h"
#include "Database/SoundDatabase.h"

#include <string>

namespace CorvaneTest
{
/** 1,000 stored sounds for the tests of the sound library's service and its editor side, rows 1
    to 1,000 for n = 0 to 999 (or as many as `write` is asked for):
    even n a program, odd n a performance; n % 10 == 3 is named "Warm Pad …", the others
    "Sound …"; n % 4 == 1 is tagged "Bright", the others "Dark"; each has the UUID `uuidBytesOf (n)`. */
struct ThousandSounds
{
    /** The number of sounds. */
    static constexpr int count = 1000;

    /** The 16 bytes of the n-th sound's UUID. */
    static std::string uuidBytesOf (int n)
    {
        std::string bytes (16, '\x3c');
        if (n >= 0x10000)
            bytes[13] = static_cast<char> (n >> 16);
        bytes[14] = static_cast<char> (n >> 8);
        bytes[15] = static_cast<char> (n & 0xff);
        return bytes;
    }

    /** Writes `sounds` sounds into an open, empty database in one transaction. */
    static void write (Corvane::SoundDatabase& database, int sounds = count)
    {
        namespace SD = ZubiProtocolMessage::SoundDatabase;
        Corvane::SQLiteDatabase::ScopedTransaction transaction (database);
        for (int n = 0; n < sounds; ++n)
        {
            SD::Record record;
            record.set_data_type (n % 2 == 0 ? SD::DATA_TYPE_PROGRAM : SD::DATA_TYPE_PERFORMANCE);
            record.mutable_info()->set_name ((n % 10 == 3 ? "Warm Pad " : "Sound ") + std::to_string (sounds - n));
            record.mutable_info()->add_tag (n % 4 == 1 ? "Bright" : "Dark");
            record.mutable_info()->set_uuid (uuidBytesOf (n));
            database.writeRecord (record);
        }
        transaction.commit = true;
    }

    /** A view of the dark warm-pad performances, sorted by name descending. */
    static ZubiProtocolMessage::CreateViewRequest darkWarmPerformancePadsByNameDescending()
    {
        namespace SD = ZubiProtocolMessage::SoundDatabase;
        ZubiProtocolMessage::CreateViewRequest request;
        auto& search = *request.mutable_search_condition();
        search.set_keyword ("warm pad");
        search.add_tag_group()->add_tag ("Dark");
        search.add_data_type (SD::DATA_TYPE_PERFORMANCE);
        auto* key = request.mutable_sort_condition()->add_sort_key_order();
        key->set_key (SD::SortCondition::KEY_NAME);
        key->set_order (SD::SortCondition::ORDER_DESCENDING);
        return request;
    }

    /** The number of rows of that view. */
    static int darkWarmPerformancePads()
    {
        int pads = 0;
        for (int n = 0; n < count; ++n)
            pads += n % 10 == 3 && n % 2 == 1 && n % 4 != 1 ? 1 : 0;
        return pads;
    }
};
} // namespace CorvaneTest
