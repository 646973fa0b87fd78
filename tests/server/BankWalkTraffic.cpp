#include "BankWalkTraffic.h"

#include "LegacyTransferClient.h"

#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"

#include "API/Message/ServerMessages.pb.h"
#include "Database/SoundDatabase.pb.h"

#include <Poco/UUIDGenerator.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace CorvaneServerTest
{
using namespace ZubiProtocolMessage;
namespace SD = ZubiProtocolMessage::SoundDatabase;

const char* const BankWalkTraffic::bankName = "Walk Bank";
const std::string BankWalkTraffic::performancePath = "|Current Performance|Object";
const std::string BankWalkTraffic::programPath = performancePath + "|Tracks|0|Object|Program";
const std::string BankWalkTraffic::zonePath =
    programPath + "|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|MultiSample";

Corvane::Uuid BankWalkTraffic::bankUuid() { return Corvane::ReservedUuid::forSampleBank (0, bankIndex).toUuid(); }

Corvane::Uuid BankWalkTraffic::multiSampleUuid (std::uint32_t n)
{
    return Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, bankIndex, n).toUuid();
}

bool BankWalkTraffic::sendBank (int legacyPort, BankWalkLedger& ledger, const std::function<void (const char*)>& step,
                                const std::function<void (bool)>& replied)
{
    using CorvaneTest::legacyKeyZone, CorvaneTest::legacyMultiSample, CorvaneTest::legacySample, CorvaneTest::LegacyImage;
    struct Step
    {
        const char* call;
        std::string line;
        std::string bytes;
        const char* reply;
    };
    std::string pcm (4000, '\0');
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = char (i * 7);
    const std::vector<Step> steps = {
        { "legacy VERS", "VERS 102", "", "200 OK" },
        { "legacy BANK", "BANK 32769 1", "", "200 OK" },
        { "legacy NAME", std::string ("NAME ") + bankName, "", "200 OK" },
        { "legacy ALOC", "ALOC 0 172 44 56 28", "", "200 OK" },
        { "legacy WMLT", "WMLT 56 0", "", "200 OK" },
        { "legacy multisamples", "", legacyMultiSample (0, "Bass") + legacyMultiSample (1, "Piano"), "204 CMultisample image update complete" },
        { "legacy WREL", "WREL 44 0", "", "200 OK" },
        { "legacy key zones", "", legacyKeyZone (0) + legacyKeyZone (1), "203 CSample keyZone image update complete" },
        { "legacy WSMP", "WSMP 172 0", "", "200 OK" },
        { "legacy samples", "", legacySample (0) + legacySample (2000), "202 CSample image update complete" },
        { "legacy WDRM", "WDRM 28 0", "", "200 OK" },
        { "legacy drum samples", "", LegacyImage<28>().u16 (0, 1).text (4, "Kick").str(), "205 CDrum sample image update complete" },
        { "legacy WPCM", "WPCM 2000 0 0 2 4000", "", "200 OK" },
        { "legacy PCM", "", pcm.substr (0, 2000), "201 PCM image update complete" },
        { "legacy WPCM", "WPCM 2000 2000 0 2 4000", "", "200 OK" },
        { "legacy PCM", "", pcm.substr (2000), "201 PCM image update complete" },
        { "legacy SAVE", "SAVE", "", "221 All images saved" },
        { "legacy QUIT", "QUIT", "", "225 Quit complete" },
        { "legacy DONE", "DONE", "", "220 Session complete" },
    };
    CorvaneTest::LegacyTransferClient client (legacyPort);
    for (const auto& each : steps)
    {
        step (each.call);
        if (each.line.starts_with ("BANK"))
            ledger.bankAsked();
        client.send (each.line.empty() ? each.bytes : each.line + "\r\n");
        const bool ok = client.reply() == each.reply;
        replied (ok);
        if (! ok)
            return false;
        if (each.line == "SAVE")
            ledger.bankSaved (bankName);
    }
    return true;
}

namespace
{
/** A client of the bank walk: a walk client with the walk's setup. */
class BankWalkClient : public WalkClient
{
public:
    BankWalkClient (InstrumentConnection& connection, std::uint64_t seed, Tally& counts, BankWalkTraffic::Setup& walkSetup)
        : WalkClient (connection, seed, counts), setup (walkSetup)
    {
        callDeadline = setup.callDeadlineMs;
    }

protected:
    /** The rows of stored sounds of a type. */
    std::vector<std::int64_t> rowsOf (SD::DataType type)
    {
        GetIdsMatchingDataTypesRequest request;
        request.add_data_type (type);
        GetIdsMatchingDataTypesResponse response;
        client.sounds().GetIdsMatchingDataTypes (request, &response, deadline ("GetIdsMatchingDataTypes"));
        count (response.result());
        std::vector<std::int64_t> ids;
        for (int r = 0; r + 1 < response.row_id_sparse_set_size(); r += 2)
            for (auto id = response.row_id_sparse_set (r); id < response.row_id_sparse_set (r + 1) && ids.size() < 10000; ++id)
                ids.push_back (id);
        return ids;
    }

    /** Sets a value as a user's edit does: in a transaction of its own. */
    void edit (const char* action, const std::string& path, const Value& value)
    {
        const auto manager = digest ("GetDigest", BankWalkTraffic::performancePath).undo_manager_id();
        BeginNewTransactionRequest begin;
        begin.set_undo_manager_id (manager);
        begin.set_action_name (action);
        BeginNewTransactionResponse begun;
        client.undo().BeginNewTransaction (begin, &begun, deadline ("BeginNewTransaction"));
        count (begun.result());
        deadline (action);
        count (setValue (path, value));
    }

    GetDigestResponse digest (const char* call, const std::string& path)
    {
        GetDigestRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (path);
        GetDigestResponse response;
        client.objects().GetDigest (request, &response, deadline (call));
        count (response.result());
        return response;
    }

    QueryResult setValue (const std::string& path, const Value& value)
    {
        SetValueRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (path);
        *request.mutable_value() = value;
        SetValueResponse response;
        client.objects().SetValue (request, &response, callDeadline);
        return response.result();
    }

    void pause (std::stop_token& stop, int mostMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (below (static_cast<std::size_t> (mostMs) + 1));
        while (! stop.stop_requested() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    BankWalkTraffic::Setup& setup;
};

/** An editor: selects stored performances and programs, points the zone at the bank's
    multisamples, renames and retunes, undoes and redoes, and saves the performance and its
    program as new sounds or over the ones it saved before. Both editors edit the one current
    performance; each saves under UUIDs of its own, so that what it was told is stored is its own. */
class BankEditor : public BankWalkClient
{
public:
    BankEditor (InstrumentConnection& connection, std::uint64_t seed, Tally& counts, BankWalkTraffic::Setup& walkSetup)
        : BankWalkClient (connection, seed, counts, walkSetup), prefix ("Editor " + std::to_string (seed))
    {
    }

    void walk (std::stop_token stop)
    {
        while (! stop.stop_requested())
        {
            const auto dice = below (100);
            if (dice < 20)
                playBank();
            else if (dice < 30)
                rename();
            else if (dice < 35)
                retune();
            else if (dice < 45)
                undoOrRedo();
            else if (dice < 57)
                save (BankWalkTraffic::performancePath, SD::DATA_TYPE_PERFORMANCE, ownPerformances);
            else if (dice < 67)
                save (BankWalkTraffic::programPath, SD::DATA_TYPE_PROGRAM, ownPrograms);
            else if (dice < 82)
                selectPerformance();
            else if (dice < 94)
                selectProgram();
            else
                digest ("GetDigest", BankWalkTraffic::zonePath);
            pause (stop, 20);
        }
    }

private:
    void playBank()
    {
        const auto n = static_cast<std::uint32_t> (below (BankWalkTraffic::multiSamples));
        Value value;
        value.set_uuid_value (Corvane::uuidToBinaryString (BankWalkTraffic::multiSampleUuid (n)));
        edit ("SetValue MultiSample", BankWalkTraffic::zonePath, value);
    }

    void rename()
    {
        Value value;
        value.set_string_value (prefix + " " + std::to_string (++names));
        edit ("SetValue Name", chance (0.5) ? BankWalkTraffic::performancePath + "|Name" : BankWalkTraffic::programPath + "|Name", value);
    }

    void retune()
    {
        Value value;
        value.set_int_value (static_cast<std::int32_t> (below (25)) - 12);
        edit ("SetValue Tune", BankWalkTraffic::performancePath + "|Tracks|0|Object|Tune", value);
    }

    void undoOrRedo()
    {
        const auto manager = digest ("GetDigest", BankWalkTraffic::performancePath).undo_manager_id();
        if (chance (0.7))
        {
            UndoRequest request;
            request.set_undo_manager_id (manager);
            UndoResponse response;
            client.undo().Undo (request, &response, deadline ("Undo"));
            count (response.result());
        }
        else
        {
            RedoRequest request;
            request.set_undo_manager_id (manager);
            RedoResponse response;
            client.undo().Redo (request, &response, deadline ("Redo"));
            count (response.result());
        }
    }

    /** Saves as a new sound under a new UUID, or over one this editor saved before. */
    void save (const std::string& path, SD::DataType type, std::vector<std::string>& own)
    {
        const bool asNew = own.empty() || (own.size() < 8 && chance (0.5));
        const auto uuid = asNew ? Corvane::uuidToBinaryString (Corvane::Uuid::fromPoco (Poco::UUIDGenerator::defaultGenerator().create()))
                                : own[below (own.size())];
        setup.ledger.asked (uuid, type);
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (path);
        request.set_new_uuid (uuid);
        WriteToDatabaseResponse response;
        client.objects().WriteToDatabase (request, &response, deadline ("WriteToDatabase"));
        count (response.result());
        if (response.result() != RESULT_OK)
            return;
        if (asNew)
            own.push_back (uuid);
        ReadRecordRequest read;
        read.set_uuid (uuid);
        ReadRecordResponse record;
        std::optional<std::string> name;
        try
        {
            client.sounds().ReadRecord (read, &record, deadline ("ReadRecord"));
            count (record.result());
            if (record.result() == RESULT_OK)
                name = record.record().info().name();
        }
        catch (...)
        {
            setup.ledger.confirmed (uuid, std::nullopt);
            throw;
        }
        setup.ledger.confirmed (uuid, name);
    }

    void selectPerformance()
    {
        const auto rows = rowsOf (SD::DATA_TYPE_PERFORMANCE);
        if (rows.empty())
            return;
        Value row;
        row.set_int_64_value (rows[below (rows.size())]);
        deadline ("Select");
        count (setValue ("|Current Performance|Select", row));
    }

    void selectProgram()
    {
        const auto rows = rowsOf (SD::DATA_TYPE_PROGRAM);
        if (rows.empty())
            return;
        const auto row = rows[below (rows.size())];
        deadline ("CopyFromDatabase");
        count (client.copyFromDatabase (BankWalkTraffic::programPath, row));
    }

    std::string prefix;
    int names = 0;
    std::vector<std::string> ownPerformances, ownPrograms;
};

/** The librarian: sends the bank again over the legacy transfer, points the stored sounds'
    references from one of its multisamples to another, rebuilds the library and lists the
    collections, with a pause between, as a person at a librarian would. */
class Librarian : public BankWalkClient
{
public:
    using BankWalkClient::BankWalkClient;

    void walk (std::stop_token stop)
    {
        while (! stop.stop_requested())
        {
            const auto dice = below (100);
            if (dice < 40)
                sendBankAgain();
            else if (dice < 70)
                remap();
            else if (dice < 90)
                rebuild();
            else
            {
                GetAllSampleCollectionInfoResponse all;
                client.sounds().GetAllSampleCollectionInfo ({}, &all, deadline ("GetAllSampleCollectionInfo"));
                count (all.result());
            }
            pause (stop, 300);
        }
    }

private:
    void sendBankAgain()
    {
        if (! BankWalkTraffic::sendBank (
                setup.legacyPort, setup.ledger, [this] (const char* call) { deadline (call); }, [this] (bool ok) { countReply (ok); }))
            throw std::runtime_error (std::string (callName) + " was not answered with its success reply");
    }

    void remap()
    {
        static const char* const names[] = { "Bass", "Piano", "Kick" };
        const auto from = static_cast<std::uint32_t> (below (BankWalkTraffic::multiSamples));
        RemapMultiSampleReferencesRequest request;
        auto& source = *request.add_source_uuid_name();
        source.set_uuid (Corvane::uuidToBinaryString (BankWalkTraffic::multiSampleUuid (from)));
        source.set_name (names[(from + 1 + below (2)) % 3]);
        request.add_target_bank_name (BankWalkTraffic::bankName);
        RemapMultiSampleReferencesResponse response;
        client.sounds().RemapMultiSampleReferences (request, &response, deadline ("RemapMultiSampleReferences"));
        count (response.result());
    }

    void rebuild()
    {
        RebuildDatabaseResponse response;
        client.sounds().RebuildDatabase ({}, &response, deadline ("RebuildDatabase"));
        count (response.result());
    }
};

/** The player: holds up to four notes on channel 1 at once, each for a while. */
class Player : public BankWalkClient
{
public:
    using BankWalkClient::BankWalkClient;

    void walk (std::stop_token stop)
    {
        std::vector<std::int32_t> held;
        while (! stop.stop_requested())
        {
            if (held.size() < 4 && (held.empty() || chance (0.5)))
            {
                const auto key = static_cast<std::int32_t> (36 + below (48));
                NoteOnRequest request;
                request.set_channel (1);
                request.set_note (key);
                request.set_velocity (static_cast<std::int32_t> (1 + below (127)));
                NoteOnResponse response;
                client.events().NoteOn (request, &response, deadline ("NoteOn"));
                count (response.result());
                held.push_back (key);
            }
            else
            {
                const auto at = held.begin() + static_cast<std::ptrdiff_t> (below (held.size()));
                NoteOffRequest request;
                request.set_channel (1);
                request.set_note (*at);
                NoteOffResponse response;
                client.events().NoteOff (request, &response, deadline ("NoteOff"));
                count (response.result());
                held.erase (at);
            }
            pause (stop, 150);
        }
    }
};
} // namespace

std::vector<std::jthread> BankWalkTraffic::start (const Connect& connect, Setup& setup, std::uint64_t seed)
{
    std::vector<std::jthread> clients;
    const auto deadlineMs = setup.callDeadlineMs;
    clients.push_back (startWalker<BankEditor> ("First Editor", connect ("First Editor", deadlineMs), seed + 1, setup.tally, setup));
    clients.push_back (startWalker<BankEditor> ("Second Editor", connect ("Second Editor", deadlineMs), seed + 2, setup.tally, setup));
    clients.push_back (startWalker<Librarian> ("Librarian", connect ("Librarian", deadlineMs), seed + 3, setup.tally, setup));
    clients.push_back (startWalker<Player> ("Player", connect ("Player", deadlineMs), seed + 4, setup.tally, setup));
    return clients;
}
} // namespace CorvaneServerTest
