/*
 * Serves a line-based transfer protocol that fills a sample bank piece by piece. `run` receives a
 * line, `processCommand` finds its handler in the table, and the handler answers through `reply`
 * or `fail`; its result says whether the session goes on. Commands that carry data answer 200
 * first, take the payload, then answer with its outcome. VERS, BANK and ALOC open the way for the
 * data, SAVE writes the bank's files and QUIT hands the bank over. The bank and its flags outlive
 * a single `run`, so a later connection can go on with an unfinished bank.
 */
#include "SampleBank/Legacy/LegacyTransferSession.h"

#include "Object/RecursiveSharedMutex.h"
#include "SampleBank/Legacy/LegacyBankMetadataFile.h"
#include "SampleBank/Legacy/LegacyBankMetadataWriter.h"
#include "SampleBank/Legacy/LegacyTransferChannel.h"
#include "SampleBank/Legacy/LegacyTransferHost.h"
#include "SampleBank/Legacy/MultiSampleRemapTable.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/PcmScrambleWord.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBankOwner.h"
#include "Utility/ReservedUuid.h"

#include <Poco/NumberParser.h>
#include <Poco/String.h>
#include <Poco/StringTokenizer.h>

#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace Corvane
{
namespace
{
// A handler that answered with an error: the session ends.
struct Refusal
{
    const char* text;
};

constexpr const char* ok = "200 OK";
constexpr const char* error = "500 Error";
constexpr const char* imageTooLarge = "501 Image too large";
constexpr const char* offsetTooLarge = "502 Offset into section too large";
constexpr const char* sizeNotMultiple = "503 Size not integral multiple of data type";
constexpr const char* offsetNotMultiple = "504 Offset not integral multiple of data type";
constexpr const char* unknownCommand = "506 Unknown command";
constexpr const char* wrongVersion = "508 Incorrect protocol version";
constexpr const char* needVersion = "509 Need version confirmation";
constexpr const char* outOfOrder = "510 Commands Out Of Order";
constexpr const char* ramBank = "511 RAM Bank not supported";
constexpr const char* fileWriteError = "512 File Write Error";
constexpr const char* dataTooLarge = "513 Data Size Too Large";
constexpr const char* saveError = "521 Error in image save";
constexpr const char* timeout = "540 Timeout - expected input not received - closing";

// Record sizes on the wire. They are not those of the older metadata file: a key zone has 22 bytes
// here and 23 there.
constexpr int sampleRecord = 86, keyZoneRecord = 22, multiSampleRecord = 28, drumRecord = 28;
} // namespace

struct LegacyTransferSession::Command
{
    const char* name;
    int argumentCount; ///< -1: the rest of the line
    bool (LegacyTransferSession::*handler) (const std::vector<std::int32_t>&, const std::string&);
};

const LegacyTransferSession::Command LegacyTransferSession::commands[] = {
    { "VERS", 1, &LegacyTransferSession::onVersion },      { "BANK", 2, &LegacyTransferSession::onBank },
    { "NAME", -1, &LegacyTransferSession::onName },        { "ALOC", 5, &LegacyTransferSession::onAllocate },
    { "WPCM", 5, &LegacyTransferSession::onPcm },          { "WSMP", 2, &LegacyTransferSession::onSamples },
    { "WREL", 2, &LegacyTransferSession::onKeyZones },     { "WMLT", 2, &LegacyTransferSession::onMultiSamples },
    { "WDRM", 2, &LegacyTransferSession::onDrums },        { "SLMS", 1, &LegacyTransferSession::onSelect },
    { "SAVE", 0, &LegacyTransferSession::onSave },         { "QUIT", 0, &LegacyTransferSession::onQuit },
    { "DONE", 0, &LegacyTransferSession::onDone },
};

LegacyTransferSession::LegacyTransferSession (LegacyTransferHost& transferHost) : host (transferHost) {}

// Removes a bank that was allocated but not saved, so that its files and rows do not stay behind.
// An exception must not leave a destructor, and the host has to outlive the session.
LegacyTransferSession::~LegacyTransferSession()
{
    if (imagesAllocated && ! saved)
    {
        try
        {
            host.removeSampleCollection (ReservedUuid::forSampleBank (ReservedUuid::maker, std::uint16_t (bankNumber)).toUuid(), false);
        }
        catch (...)
        {
        }
    }
}

void LegacyTransferSession::run (LegacyTransferChannel& connection)
{
    std::lock_guard<std::mutex> session (sessionMutex);
    // These flags belong to one connection; bankOpen, imagesAllocated, saved and bank are left as
    // the last one set them.
    running = true;
    noErrors = true;
    notDurable = false;
    versionConfirmed = false;
    samplesChanged = false;
    channel = &connection;
    std::array<char, lineLimit + 1> line {};
    try
    {
        while (running && noErrors)
        {
            const int count = connection.receive (line.data(), lineLimit);
            if (count <= 0)
                break;
            // A full buffer may hold only the start of a longer line, so it is refused rather than
            // run in part.
            if (count >= lineLimit)
            {
                reply (error);
                break;
            }
            line[std::size_t (count)] = 0;
            if (! processCommand (std::string (line.data(), strnlen (line.data(), std::size_t (count)))))
                break;
        }
    }
    catch (const LegacyTransferChannel::Timeout&)
    {
    }
    catch (...)
    {
        reply (error);
    }
    // A session whose commits could not be made durable keeps no bank it had not saved: its
    // error answered the transfer, so the rows its commands wrote go with it. (After other
    // errors the bank stays open, for the next connection to go on with.)
    if (notDurable && bankOpen && imagesAllocated && ! saved)
    {
        try
        {
            closeBank (bankNumber, Close::removeUnsaved);
        }
        catch (...)
        {
        }
        // Cleared even when the removal threw, so that the destructor does not try it again.
        bankOpen = false;
        imagesAllocated = false;
        bank = nullptr;
    }
    running = false;
    channel = nullptr;
}

// Answers false when there is no connection or when a success had to be turned into an error; the
// caller must then not act on the success. An error text goes out unchanged and still answers
// true.
bool LegacyTransferSession::reply (const char* text)
{
    if (channel == nullptr)
        return false;
    // What a reply confirms is on the disk before it goes out; a sync that failed confirms
    // nothing, and the session ends with the error in its place.
    bool confirmed = true;
    if (! host.waitForDurableCommits())
    {
        noErrors = false;
        notDurable = true;
        const std::string_view code = std::string_view (text).substr (0, 3);
        confirmed = code.empty() || code[0] != '2';
        // A failed sync turns 201 into 512, 221 into 521, 220 into 520 and any other success into
        // 500.
        if (! confirmed)
            text = code == "201" ? fileWriteError : code == "221" ? saveError : code == "220" ? "520 Session complete with errors" : error;
    }
    const std::string bytes = std::string (text) + "\r\n";
    try
    {
        if (channel->send (bytes.data(), int (bytes.size())) < int (bytes.size()))
            noErrors = false;
    }
    catch (...)
    {
    }
    return confirmed;
}

// Answers false in every case, so a handler can refuse and leave in one statement; clearing
// noErrors stops the loop in `run`.
bool LegacyTransferSession::fail (const char* text)
{
    reply (text);
    noErrors = false;
    return false;
}

bool LegacyTransferSession::processCommand (const std::string& line)
{
    const Poco::StringTokenizer tokens (line, " \r\n\t", Poco::StringTokenizer::TOK_IGNORE_EMPTY | Poco::StringTokenizer::TOK_TRIM);
    if (tokens.count() == 0)
    {
        running = false;
        return fail (unknownCommand);
    }
    const std::string& name = tokens[0];
    if (name != "VERS" && ! versionConfirmed)
        return fail (needVersion);
    try
    {
        const int argumentCount = int (tokens.count()) - 1;
        // Finds the end of the name, also when blanks stand before it. Something must follow, at
        // least the line end: "SAVE" alone is refused with 500, while "SAVE\n" goes on with an
        // empty rest.
        const auto at = line.compare (0, name.size(), name) == 0 ? name.size() : line.find (name) + name.size();
        if (line.size() < at + 1)
            throw Refusal { error };
        // The rest keeps its inner blanks, which the tokens lose; NAME needs them for a bank name
        // of several words.
        const std::string rest = Poco::trim (line.substr (at + 1));

        for (const auto& command : commands)
        {
            if (name != command.name || (command.argumentCount >= 0 && command.argumentCount != argumentCount))
                continue;
            std::vector<std::int32_t> arguments;
            // The comma is taken as a thousands separator, so 1,000 reads as 1000. Text that is no
            // number throws and ends in the 500 below.
            if (command.argumentCount > 0)
                for (int i = 1; i <= argumentCount; ++i)
                    arguments.push_back (Poco::NumberParser::parse (tokens[std::size_t (i)], ','));
            return (this->*command.handler) (arguments, rest);
        }
        running = false;
        return fail (unknownCommand);
    }
    catch (const Refusal& refusal)
    {
        running = false;
        return fail (refusal.text);
    }
    catch (...)
    {
        running = false;
        return fail (error);
    }
}

bool LegacyTransferSession::onVersion (const std::vector<std::int32_t>& arguments, const std::string&)
{
    if (arguments[0] != protocolVersion)
        return fail (wrongVersion);
    versionConfirmed = true;
    return reply (ok);
}

// Clears the way for a new bank and registers it empty. An unsaved current bank goes first, then
// whatever is installed under the new number, a saved bank included.
bool LegacyTransferSession::onBank (const std::vector<std::int32_t>& arguments, const std::string&)
{
    const std::int32_t number = arguments[0];
    if (arguments[1] == 0)
        return fail (ramBank);
    // When the bank just removed had the same index there is nothing more to remove. Indices are
    // compared in 16 bits, where -32766 and 32770 are the same bank.
    bool closedCurrent = false;
    if (imagesAllocated && ! saved)
    {
        closeBank (bankNumber, Close::removeUnsaved);
        closedCurrent = true;
    }
    // A saved bank that could not be removed for good stays as it was.
    if (! (closedCurrent && std::uint16_t (number) == std::uint16_t (bankNumber)) && ! closeBank (number, Close::removeSaved))
        return fail (error);

    bankNumber = number;
    saved = false;
    bankOpen = true;
    imagesAllocated = false;
    drumSampleCount = 0;

    auto& owner = host.getSampleBankOwner();
    auto created = std::make_shared<SampleBankLumbrel> (owner, number);
    created->setName (bankName);
    created->setRecorder (this);
    // Kept before the pointer is moved into the manager below.
    bank = created;
    {
        RecursiveSharedMutex::ScopedWriteLock lock (owner.getObjectTreeLock());
        owner.getSampleBankManager()->registerSampleBank (std::uint16_t (number), std::move (created));
    }
    return reply (ok);
}

bool LegacyTransferSession::closeBank (std::int32_t number, Close close)
{
    auto& owner = host.getSampleBankOwner();
    RecursiveSharedMutex::ScopedWriteLock lock (owner.getObjectTreeLock());
    std::lock_guard<std::recursive_mutex> files (fileMutex);
    const auto index = std::uint16_t (number);
    if (bank != nullptr && bank->getIndex() == index)
        bank = nullptr;
    // With Close::keep the files and records stay and only the manager entry goes. When the host
    // fails, the steps below are left out and false reaches the caller.
    if (close != Close::keep && ! host.removeSampleCollection (ReservedUuid::forSampleBank (ReservedUuid::maker, index).toUuid(), close == Close::removeSaved))
        return false;
    // The host's removal can already have taken the manager entry, hence the test.
    if (auto* manager = owner.getSampleBankManager(); manager != nullptr && manager->hasSampleBank (index))
        manager->removeSampleBank (index);
    return true;
}

bool LegacyTransferSession::onName (const std::vector<std::int32_t>&, const std::string& rest)
{
    if (! bankOpen)
        return fail (outOfOrder);
    // Kept outside the bank as well, since PCM files and sound records are written with this copy.
    bankName = rest;
    if (bank != nullptr)
        bank->setName (rest);
    return reply (ok);
}

bool LegacyTransferSession::onAllocate (const std::vector<std::int32_t>& arguments, const std::string&)
{
    std::lock_guard<std::recursive_mutex> files (fileMutex);
    if (! bankOpen || bank == nullptr)
        return fail (outOfOrder);
    const std::int32_t s = arguments[1], k = arguments[2], m = arguments[3], d = arguments[4];
    if (s < 0 || k < 0 || m < 0 || d < 0 || s % sampleRecord != 0 || k % keyZoneRecord != 0 || m % multiSampleRecord != 0
        || d % drumRecord != 0)
        return fail (sizeNotMultiple);
    // The sizes are in bytes, and a drum counts as one key zone and one multisample more. With k =
    // 110, m = 56 and d = 84 there are 5 + 3 = 8 zones and 2 + 3 = 5 multisamples.
    const std::int32_t samples = s / sampleRecord, zones = k / keyZoneRecord + d / drumRecord;
    const std::int32_t multiSamples = m / multiSampleRecord + d / drumRecord;
    if (samples > maxSectionRecords || zones > maxSectionRecords || multiSamples > maxSectionRecords)
        return fail (dataTooLarge);

    removedRows.clear();
    const int current = bank->getNumMultiSamples();
    if (m / multiSampleRecord < current)
    {
        auto transaction = host.beginTransaction();
        // The bound leaves the drums out: with 2 multisamples sent over an old total of 5, the
        // rows of indices 2, 3 and 4 go.
        for (int index = m / multiSampleRecord; index < current; ++index)
        {
            const auto uuid = ReservedUuid (ReservedUuid::maker, ReservedUuid::multiSample, bank->getIndex(), std::uint32_t (index)).toUuid();
            if (const auto row = host.findRowId (uuid); row != 0)
            {
                removedRows.push_back (row);
                host.deleteRow (row);
            }
        }
        transaction->commit = true;
        // The transaction commits when it is destroyed, so it must end here: the wait below can
        // cover only commits already made.
        transaction.reset();
        // A removal whose sync failed was taken back in the wait: nobody hears of it.
        if (! host.waitForDurableCommits())
            return fail (error);
        if (! removedRows.empty())
            host.notifySoundsRemoved (removedRows);
    }
    drumSampleCount = d / drumRecord;
    {
        RecursiveSharedMutex::ScopedWriteLock lock (host.getSampleBankOwner().getObjectTreeLock());
        // Readers of the object tree must not see the lists while they change size, hence the
        // write lock.
        bank->resize (multiSamples, zones, samples, drumSampleCount);
    }
    imagesAllocated = true;
    return reply (ok);
}

// Takes exactly `size` bytes in pieces, to memory, to a file or both, so a PCM part need not fit
// in memory whole.
bool LegacyTransferSession::receivePayload (std::int64_t size, std::vector<std::uint8_t>* into, MonolithicPcmFile* file, bool scramble)
{
    const auto piece = std::size_t (std::min<std::int64_t> (size, payloadPiece));
    if (receiveBuffer.size() < piece)
    {
        receiveBuffer.resize (piece);
        receiveBuffer.shrink_to_fit();
    }
    // A timeout in the middle of a payload becomes false here, and both callers answer it with
    // 540; between two commands `run` ends without an answer.
    try
    {
        std::int64_t remaining = size;
        while (remaining > 0)
        {
            const int wanted = int (std::min<std::int64_t> (remaining, std::int64_t (receiveBuffer.size())));
            int filled = 0;
            // One receive may bring fewer bytes than wanted. The piece is filled first, so that
            // the two bytes of a word which arrived apart are scrambled together.
            while (filled < wanted)
            {
                const int got = channel->receive (receiveBuffer.data() + filled, wanted - filled);
                if (got <= 0)
                    return false;
                filled += got;
            }
            // The low byte of the word goes on even places and the high byte on odd ones; the same
            // step a second time would restore the data.
            if (scramble)
                for (int i = 0; i + 1 < filled; i += 2)
                {
                    receiveBuffer[std::size_t (i)] ^= std::uint8_t (pcmScrambleWord & 0xFF);
                    receiveBuffer[std::size_t (i) + 1] ^= std::uint8_t (pcmScrambleWord >> 8);
                }
            if (into != nullptr)
                into->insert (into->end(), receiveBuffer.begin(), receiveBuffer.begin() + filled);
            if (file != nullptr)
                file->append (receiveBuffer.data(), filled);
            remaining -= filled;
        }
    }
    catch (...)
    {
        return false;
    }
    return true;
}

bool LegacyTransferSession::onPcm (const std::vector<std::int32_t>& arguments, const std::string&)
{
    const std::int32_t length = arguments[0], offset = arguments[1], fileIndex = arguments[2], width = arguments[3], total = arguments[4];
    if (! bankOpen || ! imagesAllocated || bank == nullptr)
        return fail (outOfOrder);
    if (length == 0)
        return fail (error);
    if (width <= 0 || length % width != 0)
        return fail (sizeNotMultiple);
    // The sum is taken in 64 bits: 2,000,000,000 + 200,000,000 would overflow 32 bits, and here it
    // is refused.
    if (length < 0 || offset < 0 || std::int64_t (length) + offset > INT32_MAX)
        return fail (imageTooLarge);
    if (fileIndex < 0 || fileIndex > SampleBankLumbrel::maxPcmFileIndex)
        return fail (error);
    reply (ok);

    {
        // The writer lives in this block so that it is gone before the bank closes and reopens the
        // file below.
        MonolithicPcmFile writer (bank->getFolder(), bankName, ReservedUuid::maker, bank->getIndex(), fileIndex, total);
        // Offset 0 starts the file anew, while a later part reopens it at its place. The offset
        // counts PCM bytes, so the position of the data in the file is added.
        if (! (offset == 0 ? writer.create (false) : writer.reopenAt (MonolithicPcmFile::dataOffset + offset)))
            return fail (fileWriteError);
        if (! receivePayload (length, nullptr, &writer, width == 2))
            return fail (timeout);
        // With a total of 1000, a part of 600 at 0 is not the last and one of 400 at 600 is: only
        // then is the object info written and the file reopened by the bank.
        const bool complete = std::int64_t (length) + offset == total;
        if (complete)
            writer.writeObjectInfo();
        // What the answer confirms is on the disk.
        if (! writer.finish())
            return fail (fileWriteError);
        if (! complete)
            return reply ("201 PCM image update complete");
    }
    bank->closePcmFile (fileIndex);
    bank->openPcmFile (fileIndex);
    return reply ("201 PCM image update complete");
}

// Shared by the four image commands: checks the range, takes the whole section and applies it
// record by record in one transaction, so the section's database rows are kept all or not at all.
bool LegacyTransferSession::receiveImages (std::int32_t size, std::int32_t offset, int recordSize, std::int32_t count, const char* success,
                                           bool (LegacyTransferSession::*apply) (int, const std::uint8_t*))
{
    if (! imagesAllocated || bank == nullptr)
        return fail (outOfOrder);
    if (size <= 0)
        return fail (error);
    if (size % recordSize != 0)
        return fail (sizeNotMultiple);
    if (offset % recordSize != 0)
        return fail (offsetNotMultiple);
    // With 10 records in the section, 3 records at place 8 pass the first two tests, but 8 + 3 =
    // 11 is past the end and gets 513.
    const std::int32_t records = size / recordSize, first = offset / recordSize;
    if (records > count)
        return fail (dataTooLarge);
    if (offset < 0 || first >= count)
        return fail (offsetTooLarge);
    // Records past the section's end would be written beyond its objects.
    if (first + records > count)
        return fail (dataTooLarge);
    reply (ok);
    addedRows.clear();
    changedRows.clear();

    std::vector<std::uint8_t> images;
    // The payload is complete before the transaction begins, so a slow peer does not hold the
    // database.
    images.reserve (std::size_t (size));
    if (! receivePayload (size, &images, nullptr, false))
        return fail (timeout);

    bool failed = false;
    {
        // This block must close before `reply` below, which waits for the commit that the
        // transaction's destructor makes.
        auto transaction = host.beginTransaction();
        for (std::int32_t k = 0; k < records && ! failed; ++k)
            failed = ! (this->*apply) (first + k, images.data() + std::size_t (k) * std::size_t (recordSize));
        transaction->commit = ! failed;
    }
    if (failed)
    {
        addedRows.clear();
        changedRows.clear();
    }
    // A success whose sync failed goes out as an error, its rows taken back: nobody hears of them.
    if (! reply (failed ? error : success))
        return false;
    if (! addedRows.empty())
        host.notifySoundsAdded (addedRows);
    if (! changedRows.empty())
        host.notifySoundsChanged (changedRows);
    // `reply` with an error text does not end the session by itself.
    if (failed)
        noErrors = false;
    return ! failed;
}

bool LegacyTransferSession::onSamples (const std::vector<std::int32_t>& arguments, const std::string&)
{
    // Offset 0 begins a new set of samples, so the start caches of the old ones go first. A linked
    // sample is passed over, as its data belongs to another.
    if (imagesAllocated && bank != nullptr && arguments[1] == 0)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (host.getSampleBankOwner().getObjectTreeLock());
        for (int s = 0; s < bank->getNumSamples(); ++s)
            if (auto* sample = bank->getLegacySample (s); ! sample->isLinked())
                sample->getOwnDataSource().dropStartCaches();
    }
    const auto count = bank != nullptr ? bank->getNumSamples() : 0;
    return receiveImages (arguments[0], arguments[1], sampleRecord, count, "202 CSample image update complete", &LegacyTransferSession::applySample);
}

bool LegacyTransferSession::onKeyZones (const std::vector<std::int32_t>& arguments, const std::string&)
{
    const auto count = bank != nullptr ? bank->getNumKeyZones() : 0;
    return receiveImages (arguments[0], arguments[1], keyZoneRecord, count, "203 CSample keyZone image update complete",
                          &LegacyTransferSession::applyKeyZone);
}

bool LegacyTransferSession::onMultiSamples (const std::vector<std::int32_t>& arguments, const std::string&)
{
    const auto count = bank != nullptr ? bank->getNumMultiSamples() : 0;
    return receiveImages (arguments[0], arguments[1], multiSampleRecord, count, "204 CMultisample image update complete",
                          &LegacyTransferSession::applyMultiSample);
}

bool LegacyTransferSession::onDrums (const std::vector<std::int32_t>& arguments, const std::string&)
{
    return receiveImages (arguments[0], arguments[1], drumRecord, drumSampleCount, "205 CDrum sample image update complete",
                          &LegacyTransferSession::applyDrum);
}

bool LegacyTransferSession::applySample (int index, const std::uint8_t* image)
{
    // Set before parsing: even a record that fails may have touched a sample, and `onDone` must
    // then detach.
    samplesChanged = true;
    return bank->parseSampleImage (index, image);
}

bool LegacyTransferSession::applyKeyZone (int index, const std::uint8_t* image) { return bank->parseKeyZoneImage (index, image); }

bool LegacyTransferSession::applyMultiSample (int index, const std::uint8_t* image) { return bank->parseMultiSampleImage (index, image); }

bool LegacyTransferSession::applyDrum (int index, const std::uint8_t* image) { return bank->parseDrumImage (index, image); }

// Runs inside the transaction of `receiveImages` while the bank parses an image. An existing row
// is updated, a missing one inserted, and the row ids wait in the two lists until the commit is
// confirmed.
bool LegacyTransferSession::recordMultiSample (const MultiSampleLumbrel& multiSample)
{
    const auto uuid = multiSample.getUuid();
    const auto existing = host.findRowId (uuid);
    const auto row = host.writeMultiSampleRecord (existing, uuid, multiSample.getName(), bankName, multiSample.getIndex());
    if (row == 0)
        return false;
    (existing != 0 ? changedRows : addedRows).push_back (row);
    return true;
}

bool LegacyTransferSession::onSelect (const std::vector<std::int32_t>& arguments, const std::string&)
{
    if (! bankOpen || ! imagesAllocated || bank == nullptr)
        return fail (outOfOrder);
    auto* multiSample = bank->getMultiSample (arguments[0]);
    if (multiSample == nullptr)
        return fail (error);
    {
        RecursiveSharedMutex::ScopedWriteLock lock (host.getSampleBankOwner().getObjectTreeLock());
        host.selectMultiSample (multiSample->getUuid());
    }
    return reply (ok);
}

bool LegacyTransferSession::onSave (const std::vector<std::int32_t>&, const std::string&)
{
    if (! bankOpen || ! imagesAllocated || bank == nullptr)
        return fail (outOfOrder);
    // The start caches are written before the metadata file, because that file marks the bank as
    // saved: a program killed in between leaves a bank that removeUnsavedBanks can tell apart.
    if (! bank->writePrecache())
        return fail (saveError);
    const auto buffer = LegacyBankMetadataWriter::build (*bank, bankNumber);
    const auto path = host.getFilePathForUuid (bank->getBankUuid());
    if (! LegacyBankMetadataWriter::writeFile (path, buffer))
        return fail (saveError);
    MultiSampleRemapTable::writeForBank (*bank, bankNumber, LegacyBankMetadataFile::pathFor (host.getInternalPath(), bankNumber), path);
    saved = true;
    return reply ("221 All images saved");
}

bool LegacyTransferSession::onQuit (const std::vector<std::int32_t>&, const std::string&)
{
    bool closed = true;
    if (bankOpen && imagesAllocated)
    {
        const auto index = std::uint16_t (bankNumber);
        // The transfer's own bank object leaves the manager; a saved one is then loaded anew from
        // its files and joins the sound library only if that succeeds.
        closed = closeBank (bankNumber, saved ? Close::keep : Close::removeUnsaved);
        if (saved)
        {
            auto& owner = host.getSampleBankOwner();
            RecursiveSharedMutex::ScopedWriteLock lock (owner.getObjectTreeLock());
            if (owner.getSampleBankManager()->loadSampleBank (ReservedUuid::maker, index))
                host.addSampleCollection (ReservedUuid::forSampleBank (ReservedUuid::maker, index).toUuid());
        }
    }
    // Cleared whatever the closing answered, so that the destructor has nothing left to remove.
    bankOpen = false;
    imagesAllocated = false;
    saved = false;
    bank = nullptr;
    // An unsaved bank whose removal could not be made durable stays, and the quit says so.
    return closed ? reply ("225 Quit complete") : fail (error);
}

bool LegacyTransferSession::onDone (const std::vector<std::int32_t>&, const std::string&)
{
    running = false;
    reply (noErrors ? "220 Session complete" : "520 Session complete with errors");
    // The patches re-attach once for the whole session, after the answer has gone out, so the peer
    // does not wait for it.
    if (samplesChanged)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (host.getSampleBankOwner().getObjectTreeLock());
        host.detachSampleData();
    }
    return false;
}
} // namespace Corvane
