#pragma once

#include "../SampleBankTestOwner.h"

#include "SampleBank/Legacy/LegacyTransferChannel.h"
#include "SampleBank/Legacy/LegacyTransferHost.h"
#include "SampleBank/SampleBankManager.h"
#include "TemporaryFolder.h"
#include "Utility/ReservedUuid.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace LegacyTest
{
/** A bank owner with a bank manager of its own. */
struct ManagedOwner : SampleBankTest::TestOwner
{
    explicit ManagedOwner (std::string collections) : TestOwner (std::move (collections)) {}
    Corvane::SampleBankManager* getSampleBankManager() override { return &manager; }
    Corvane::SampleBankManager manager { *this };
};

/** A transfer host over a temporary storage folder, with the database as a map of rows and
    every notice recorded. */
struct TestHost : Corvane::LegacyTransferHost
{
    struct Row
    {
        Corvane::Uuid uuid;
        std::string name, bankName;
        std::int32_t index = 0;
    };

    struct Transaction : LegacyTransferHost::Transaction
    {
        explicit Transaction (TestHost& owner) : host (owner), before (owner.rows) {}
        ~Transaction() override
        {
            if (! commit)
                host.rows = before;
        }
        TestHost& host;
        std::map<std::int64_t, Row> before;
    };

    Corvane::SampleBankOwner& getSampleBankOwner() override { return owner; }
    std::string getInternalPath() override { return folder.path().string(); }
    std::string getFilePathForUuid (const Corvane::Uuid& uuid) override
    {
        return Corvane::getReservedUuidFolder (owner.getCollectionsPath(), uuid) + "/" + uuid.toString();
    }
    std::unique_ptr<LegacyTransferHost::Transaction> beginTransaction() override { return std::make_unique<Transaction> (*this); }
    std::int64_t findRowId (const Corvane::Uuid& uuid) override
    {
        for (const auto& [id, row] : rows)
            if (row.uuid == uuid)
                return id;
        return 0;
    }
    std::int64_t writeMultiSampleRecord (std::int64_t rowId, const Corvane::Uuid& uuid, const std::string& name,
                                         const std::string& bankName, std::int32_t index) override
    {
        if (refuseRecords)
            return 0;
        const auto id = rowId != 0 ? rowId : nextRow++;
        rows[id] = { uuid, name, bankName, index };
        return id;
    }
    void deleteRow (std::int64_t rowId) override { rows.erase (rowId); }
    void notifySoundsAdded (const std::vector<std::int64_t>& ids) override { notice ("added", ids); }
    void notifySoundsChanged (const std::vector<std::int64_t>& ids) override { notice ("changed", ids); }
    void notifySoundsRemoved (const std::vector<std::int64_t>& ids) override { notice ("removed", ids); }
    bool removeSampleCollection (const Corvane::Uuid& bank, bool) override
    {
        std::error_code ignored;
        std::filesystem::remove_all (Corvane::getReservedUuidFolder (owner.getCollectionsPath(), bank), ignored);
        std::erase_if (rows, [&] (const auto& entry) {
            return Corvane::ReservedUuid::getIndex (entry.second.uuid) == Corvane::ReservedUuid::getIndex (bank);
        });
        events.push_back ("remove collection");
        return true;
    }
    void addSampleCollection (const Corvane::Uuid&) override { events.push_back ("add collection"); }
    void selectMultiSample (const Corvane::Uuid& uuid) override { selected = uuid; }
    void detachSampleData() override { events.push_back ("detach"); }

    void notice (const char* kind, const std::vector<std::int64_t>& ids)
    {
        std::string text = kind;
        for (auto id : ids)
            text += " " + std::to_string (id);
        events.push_back (text);
    }

    CorvaneTest::TemporaryFolder folder;
    ManagedOwner owner { folder.path().string() + "/Collections" };
    std::map<std::int64_t, Row> rows;
    std::int64_t nextRow = 1;
    bool refuseRecords = false;
    std::vector<std::string> events;
    Corvane::Uuid selected;
};

/** A connection that delivers scripted pieces (a receive never crosses into the next piece) and
    keeps the replies; at the end of the script it times out, or reports the peer's close. */
struct Script : Corvane::LegacyTransferChannel
{
    Script() = default;
    Script (std::initializer_list<std::string> pieces) : inputs (pieces) {}

    int receive (void* buffer, int size) override
    {
        if (inputs.empty())
        {
            if (closeAtEnd)
                return 0;
            throw Timeout();
        }
        auto& piece = inputs.front();
        const auto n = std::min<std::size_t> (std::size_t (size), piece.size());
        std::memcpy (buffer, piece.data(), n);
        piece.erase (0, n);
        if (piece.empty())
            inputs.pop_front();
        return int (n);
    }
    int send (const void* bytes, int size) override
    {
        const std::string text (static_cast<const char*> (bytes), std::size_t (size));
        replies.push_back (text.ends_with ("\r\n") ? text.substr (0, text.size() - 2) : "<no line end>" + text);
        return size;
    }

    std::deque<std::string> inputs;
    std::vector<std::string> replies;
    bool closeAtEnd = false;
};
} // namespace LegacyTest
