#pragma once

#include "BankWalkLedger.h"
#include "WalkTally.h"

#include "Utility/Uuid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
/** The traffic of the bank walk on the test instrument: two editors that select, edit, undo and
    save performances and programs whose zones play the multisamples of a sample bank sent over
    the legacy transfer; a librarian that sends that bank again, remaps multisample references
    inside it and rebuilds the library; a player that holds and releases notes. Each client runs
    on a thread and a connection of its own; every call's wait goes to the tally, every write
    answered OK to the ledger. */
struct BankWalkTraffic
{
    /** The bank's legacy number and its multisamples ("Bass", "Piano", "Kick"). */
    static constexpr std::uint16_t bankIndex = 0x8001;
    static constexpr std::uint32_t multiSamples = 3;
    static const char* const bankName;
    static Corvane::Uuid bankUuid();
    static Corvane::Uuid multiSampleUuid (std::uint32_t n);

    static const std::string performancePath;
    static const std::string programPath;
    /** The multisample of the first velocity layer of the first patch of the first track's program. */
    static const std::string zonePath;

    /** What the clients share; it must outlive their threads. */
    struct Setup
    {
        /** The legacy transfer's port of the running program. */
        int legacyPort = 0;
        /** How long each call waits for its answer before its client gives up. */
        std::int32_t callDeadlineMs = 0;
        Tally& tally;
        BankWalkLedger& ledger;
    };

    /** Makes a new registered connection to the running program under a name. */
    using Connect = std::function<std::unique_ptr<InstrumentConnection> (const std::string& name, std::int32_t deadlineMs)>;

    /** Starts the four clients; they run until their threads are asked to stop (or, once the
        program is gone, until their next call fails). */
    static std::vector<std::jthread> start (const Connect& connect, Setup& setup, std::uint64_t seed);

    /** Runs a whole legacy session that sends the bank (VERS to DONE, with SAVE and QUIT):
        `step (call)` is called before each command or image is sent and `replied (ok)` once its
        reply came, with whether it was the success reply. The ledger hears of the BANK command and
        of the SAVE's answer. Answers whether every reply was the success reply; a session stops at
        the first that is not. */
    static bool sendBank (int legacyPort, BankWalkLedger& ledger, const std::function<void (const char*)>& step,
                          const std::function<void (bool)>& replied);
};
} // namespace CorvaneServerTest
