/*
 * Compares the sounds and factory bank files in a data folder with those of a reference folder
 * that the test instrument filled in one undisturbed start. Reading gathers the library's rows,
 * the database's integrity answer and the bank's files into memory, so the comparison no longer
 * needs the folders. The reference is made at its first use by running the program, stopping it
 * and reading what it left. The comparison goes from the reference to the folder under test, so
 * extra rows or files there are not reported.
 */
#include "FactoryContentCheck.h"

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"

#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectInfo.pb.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace CorvaneServerTest
{
namespace fs = std::filesystem;

namespace
{
Corvane::Uuid bankUuid() { return Corvane::ReservedUuid::forSampleBank (0, 0x0100).toUuid(); }
} // namespace

std::string FactoryContentCheck::bankUuidBytes() { return Corvane::uuidToBinaryString (bankUuid()); }

FactoryContentCheck::Content FactoryContentCheck::read (const fs::path& dataFolder)
{
    Content content;
    content.rows = StoredSoundFolder::readSounds (dataFolder, &content.integrity);
    const auto bank = Corvane::getReservedUuidFolder ((dataFolder / "Internal" / "Collections").string(), bankUuid());
    // With the error-code overloads a missing bank folder does not throw: the loop ends at once
    // and the map stays empty, which the comparison then reports file by file.
    std::error_code error;
    for (fs::directory_iterator entry (bank, error), end; ! error && entry != end; entry.increment (error))
        content.bankFiles[entry->path().filename().string()] = StoredSoundFolder::readFile (entry->path());
    return content;
}

const FactoryContentCheck::Content& FactoryContentCheck::reference()
{
    // The function-local static runs the lambda once, at the first call, so later calls cost no
    // further program start.
    static const Content made = [] {
        CorvaneTest::TemporaryFolder folder;
        const auto data = folder.path() / "Instrument";
        int port = 0;
        auto program = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.string(), port);
        EXPECT_NE (program, nullptr) << "the test instrument does not start";
        // EXPECT_NE records the failure but does not return, so a null program must be turned away
        // before the calls below.
        if (program == nullptr)
            return Content {};
        // The folder is read after the program has ended by itself, with exit code 0, so that
        // nothing is still writing to it.
        program->signal (SIGTERM);
        EXPECT_EQ (program->waitForExit (std::chrono::seconds (60)), 0) << program->getOutput();
        auto content = read (data);
        EXPECT_GT (content.rows.size(), 40u) << "a first start's factory content";
        return content;
    }();
    return made;
}

std::string FactoryContentCheck::problems (const Content& found)
{
    const auto& expected = reference();
    std::string text;
    if (found.integrity != "ok")
        text += "the database's check answers \"" + found.integrity + "\"\n";
    std::size_t missing = 0, broken = 0;
    for (const auto& [uuid, bytes] : expected.rows)
    {
        const auto row = found.rows.find (uuid);
        if (row == found.rows.end())
        {
            ++missing;
            continue;
        }
        // Factory sounds are written at each first start with its time: whole is what counts.
        ZubiProtocolMessage::ObjectInfo info;
        Corvane::Uuid stored;
        // A row that has no stored file in the reference need only be present. For the others the
        // stored bytes must parse, and the UUID inside them must encode to the text the row is
        // filed under. The order matters: the UUID is looked at after the parse has succeeded.
        if (! bytes.empty()
            && (! Corvane::readObjectInfoFromBuffer (row->second, info) || ! Corvane::uuidFromBinaryString (info.uuid(), stored)
                || Corvane::uuidToBase64 (stored) != uuid))
            ++broken;
    }
    if (missing > 0)
        text += std::to_string (missing) + " of " + std::to_string (expected.rows.size()) + " factory rows are missing\n";
    if (broken > 0)
        text += std::to_string (broken) + " factory sounds have no whole stored file\n";
    // Unlike the sounds, the bank's files must match the reference byte for byte.
    for (const auto& [name, bytes] : expected.bankFiles)
    {
        const auto file = found.bankFiles.find (name);
        if (file == found.bankFiles.end())
            text += "the factory bank's file " + name + " is missing\n";
        else if (file->second != bytes)
            text += "the factory bank's file " + name + " holds " + std::to_string (file->second.size()) + " bytes other than the "
                  + std::to_string (bytes.size()) + " it should\n";
    }
    return text;
}
} // namespace CorvaneServerTest
