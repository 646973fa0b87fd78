#pragma once

#include "SampleBank/Legacy/LegacyMultiSampleRecorder.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class LegacyTransferChannel;
class LegacyTransferHost;
class SampleBankLumbrel;

/** The state and the command loop of the legacy sample-transfer protocol: a client confirms
    version 102, opens a bank, declares and sends the image sections and the PCM files, and saves.
    Sessions run one after the other; the open bank outlives a connection. Every length, count,
    offset and index from the peer is checked before use. */
class LegacyTransferSession : private LegacyMultiSampleRecorder
{
public:
    /** The protocol version. */
    static constexpr std::int32_t protocolVersion = 102;
    /** A receive of this many bytes is an over-long line. */
    static constexpr int lineLimit = 512;
    /** The largest piece of a payload held at once. */
    static constexpr std::int32_t payloadPiece = 1 << 20;
    /** The most records a section may hold (image indices are 16-bit, 0xFFFF means none). */
    static constexpr std::int32_t maxSectionRecords = 65535;

    /** A session state over the host; no bank open. */
    explicit LegacyTransferSession (LegacyTransferHost& host);
    /** Removes a bank that was allocated but not saved. */
    ~LegacyTransferSession() override;

    LegacyTransferSession (const LegacyTransferSession&) = delete;
    LegacyTransferSession& operator= (const LegacyTransferSession&) = delete;

    /** Serves one connection until it ends (a second caller waits for the first). */
    void run (LegacyTransferChannel& channel);

    /** Runs one command line on the current channel; false ends the session. */
    bool processCommand (const std::string& line);

    /** The capacity of the receive buffer. */
    std::size_t getReceiveBufferCapacity() const noexcept { return receiveBuffer.capacity(); }
    /** The legacy bank of the open transfer, or null. */
    SampleBankLumbrel* getBank() const noexcept { return bank.get(); }
    /** The last bank number. */
    std::int32_t getBankNumber() const noexcept { return bankNumber; }
    /** The last bank name. */
    const std::string& getBankName() const noexcept { return bankName; }
    /** Whether the open bank was saved. */
    bool isSaved() const noexcept { return saved; }

private:
    struct Command;
    static const Command commands[];

    /** Sends a reply once what it confirms is on the disk; a success whose sync failed goes out as
        the matching error, and answers false (the session ends). */
    bool reply (const char* text);
    bool fail (const char* text);
    bool receivePayload (std::int64_t size, std::vector<std::uint8_t>* into, class MonolithicPcmFile* file, bool scramble);

    bool onVersion (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onBank (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onName (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onAllocate (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onPcm (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onSamples (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onKeyZones (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onMultiSamples (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onDrums (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onSelect (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onSave (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onQuit (const std::vector<std::int32_t>& arguments, const std::string& rest);
    bool onDone (const std::vector<std::int32_t>& arguments, const std::string& rest);

    bool receiveImages (std::int32_t size, std::int32_t offset, int recordSize, std::int32_t count, const char* success,
                        bool (LegacyTransferSession::*apply) (int index, const std::uint8_t* image));
    bool applySample (int index, const std::uint8_t* image);
    bool applyKeyZone (int index, const std::uint8_t* image);
    bool applyMultiSample (int index, const std::uint8_t* image);
    bool applyDrum (int index, const std::uint8_t* image);

    /** What closing a bank does with its files and rows. */
    enum class Close
    {
        keep,          ///< leaves them
        removeSaved,   ///< removes a bank that may have been saved: kept when that cannot be made durable
        removeUnsaved  ///< removes a bank never saved: gone even when that cannot be made durable
    };
    /** Closes the bank of that number; false when the removal failed or is not durable (a saved
        bank then stays registered). */
    bool closeBank (std::int32_t number, Close close);
    bool recordMultiSample (const MultiSampleLumbrel& multiSample) override;

    LegacyTransferHost& host;
    std::vector<std::uint8_t> receiveBuffer;
    std::mutex sessionMutex;
    bool running = false;
    LegacyTransferChannel* channel = nullptr;
    bool versionConfirmed = false, bankOpen = false, imagesAllocated = false;
    std::string bankName;
    std::int32_t bankNumber = 0;
    bool noErrors = true, saved = false, samplesChanged = false;
    // Set once a reply found the commits before it not durable.
    bool notDurable = false;
    std::recursive_mutex fileMutex;
    // Held as the registry holds it: a rebuild that registers the bank's files in its place
    // leaves this one to the session until it closes.
    std::shared_ptr<SampleBankLumbrel> bank;
    std::int32_t drumSampleCount = 0;
    std::vector<std::int64_t> addedRows, changedRows, removedRows;
};
} // namespace Corvane
