// Writes batches of 1,000 records into a sound database, one transaction each, until it is killed.
// After each commit it prints "committed <batch>", so that whoever kills it knows what must stay.
// Usage: sound_database_writer <database file>

#include "Database/SoundDatabase.h"

#include <cstdio>
#include <exception>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    try
    {
        Corvane::SoundDatabase database;
        database.open (argv[1], false, true);

        // A batch is known by the IndexInCollection of its records; a run goes on after the last.
        std::int64_t batch = -1;
        database.getSession()->selectInt64 ("SELECT COALESCE(MAX(IndexInCollection), -1) FROM SoundDatabase", batch);
        for (++batch;; ++batch)
        {
            {
                Corvane::SQLiteDatabase::ScopedTransaction transaction (database);
                for (int i = 0; i < 1000; ++i)
                {
                    Corvane::SoundDatabase::Record record;
                    record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM);
                    record.mutable_info()->set_name ("Record " + std::to_string (i));
                    record.mutable_info()->set_index_in_collection (static_cast<std::uint32_t> (batch));
                    record.mutable_info()->add_tag ("batch");
                    database.writeRecord (record);
                }
                transaction.commit = true;
            }
            std::printf ("committed %lld\n", static_cast<long long> (batch));
            std::fflush (stdout);
        }
    }
    catch (const std::exception& error)
    {
        std::fprintf (stderr, "sound_database_writer: %s\n", error.what());
        return 1;
    }
}
