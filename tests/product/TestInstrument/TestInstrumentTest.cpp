// The test instrument as its own process, over 127.0.0.1: what it carries beyond the instrument
// program (voice model, effect types, product service, new sounds) and how the editor's clients
// meet it.

#include "EditorTestEnvironment.h"
#include "InstrumentProcess.h"
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/ModulationParameters.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteFileSystem.h"
#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteUndoManager.h"
#include "API/Client/SonavexClient.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "Catalogue/Mixer/EffectTypeList.h"
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Parameter/ParameterDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include <algorithm>
#include <chrono>
#include <array>
#include <csignal>
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using namespace std::chrono_literals;
using CorvaneTest::TestInstrumentFixture;

const std::string layerA = "|Current Performance|Object|Tracks|0|Object";
const std::string programA = layerA + "|Program";
const std::string voiceA = programA + "|Patches|0|Object|Voice";

/** A client of the product connected to a port. */
std::unique_ptr<Corvane::Sonav8::SonavexClient> connect (int port, const char* name)
{
    return connectProductClient (port, name);
}

/** A root section of the context holding one connection per path, each named after the path's
    last element, as the editor's sections name theirs. */
class EditSection : public Corvane::Common::ParameterModelSection
{
public:
    EditSection (Corvane::Common::ApplicationContext& context, const std::vector<std::string>& paths)
        : ParameterModelSection (nullptr, "Edits")
    {
        setContext (&context);
        for (const auto& path : paths)
        {
            auto& connection = connections.emplace_back();
            const auto name = path.substr (path.rfind ('|') + 1);
            addConnections (makeConnectionEntry (this, &connection, juce::String (name), juce::String (path.substr (1))));
        }
    }

    std::deque<Corvane::Common::ModulatableParameterConnection> connections;
};

/** The paths below "|Current Performance" that a model files and that name no object. */
std::vector<std::string> unresolvedPaths (Corvane::Client& client, const std::vector<std::string>& paths)
{
    std::vector<Corvane::ObjectReference<Corvane::Object>> objects;
    client.findObjectsByPaths (paths, objects);
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (i >= objects.size() || objects[i] == nullptr)
            missing.push_back (paths[i]);
    return missing;
}

} // namespace

TEST (TestInstrumentTest, CarriesTheProductsVoiceModelAndEffectTypesWhichTheInstrumentProgramLacks)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connect (testInstrument.getPort(), "Test Instrument Test");
    ASSERT_NE (client, nullptr);

    EXPECT_EQ (choicesOf (*client, programA + "|Patches|0|Type"), (std::vector<std::string> { "Off", "Test Voice" }));
    auto type = client->getObject (programA + "|Patches|0|Type");
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->getValue().toInt64(), 1) << "a new program's first patch uses the test voice model";

    // New sounds as the hardware makes them.
    const auto children = [&] (const std::string& path)
    {
        auto object = client->getObject (path);
        return object != nullptr ? object->getNumChildren() : -1;
    };
    const auto typeText = [&] (const std::string& path)
    {
        auto object = client->getObject (path);
        return object != nullptr ? object->getTextForValue (object->getValue()) : std::string ("(none)");
    };
    const std::string master = "|Current Performance|Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects";
    EXPECT_EQ (children ("|Current Performance|Object|Tracks"), 4) << testInstrument.getOutput();
    EXPECT_EQ (children ("|Current Performance|Object|Macro Modifiers"), 11);
    EXPECT_EQ (children (master), 2);
    EXPECT_EQ (typeText (master + "|0|Type"), "Halcyra");
    EXPECT_EQ (typeText (master + "|1|Type"), "Parametric EQ");
    for (int layer = 0; layer < 4; ++layer)
    {
        const auto program = "|Current Performance|Object|Tracks|" + std::to_string (layer) + "|Object|Program";
        EXPECT_EQ (children (program + "|Effect Rack|Insert Effects"), 3) << layer;
        EXPECT_EQ (children (program + "|Macro Modifiers|Assignable"), 25) << layer;
        EXPECT_EQ (typeText (program + "|Patches|0|Type"), "Test Voice") << layer;
    }

    // One type per effect type the editor's effect models edit, by rising index after "Off".
    const auto effectTypes = choicesOf (*client, programA + "|Effect Rack|Insert Effects|0|Type");
    ASSERT_EQ (effectTypes.size(), 36u);
    EXPECT_EQ (effectTypes[0], "Off");
    for (const auto* name : { "Black Chorus/Flanger", "Halcyra", "Parametric EQ", "Orange Phase", "Orange Phase V2", "Vintage Distortion",
                              "TQ-9 Rotary Speaker", "Wave Shaper" })
        EXPECT_NE (std::find (effectTypes.begin(), effectTypes.end(), name), effectTypes.end()) << name;

    // The instrument program keeps "Off" alone and serves no product service.
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
    ASSERT_NE (instrument, nullptr);
    auto plain = connect (port, "Instrument Program Test");
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (choicesOf (*plain, "|Current Performance|Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|0|Type").size(), 0u)
        << "the instrument program's new performance has no master effects";
    Corvane::CommonProduct::CommonProductClient::MasterEqCoefficients coefficients {};
    EXPECT_FALSE (plain->getMasterEqCoefficients (coefficients));
    EXPECT_TRUE (client->getMasterEqCoefficients (coefficients));
    plain.reset();
    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (60s), 0);
}

TEST (TestInstrumentTest, TheProductObjectHoldsTheLiveSetListWithSixtyFourEmptySlots)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connect (testInstrument.getPort(), "Set List Reader");
    ASSERT_NE (client, nullptr);

    const std::string setList = "|sonavex|Set List";
    auto items = client->getObject (setList + "|Items");
    ASSERT_NE (items, nullptr);
    EXPECT_EQ (items->getNumChildren(), 64);
    EXPECT_NE (client->getObject (setList + "|Name"), nullptr);
    EXPECT_NE (client->getObject (setList + "|Notes"), nullptr);
    for (const auto* slot : { "A1", "B16", "D16" })
    {
        auto item = client->getObject (setList + "|Items|" + slot);
        ASSERT_NE (item, nullptr) << slot;
        EXPECT_EQ (item->getValue(), Corvane::Value::makeInt64 (0)) << slot;
        ASSERT_NE (item->getParameterDescriptor(), nullptr) << slot;
        EXPECT_EQ (item->getParameterDescriptor()->getName(), std::string ("Sound List Item")) << slot;
    }
}

TEST (TestInstrumentTest, TheProductObjectIsStorableAndTheCalibrationBlockIsKeptInTheDataFolder)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connect (testInstrument.getPort(), "Settings Reader");
    ASSERT_NE (client, nullptr);

    // The stored form takes the slot back; a set list that is not in the library selects none.
    setValueAndWait (*client, "|sonavex|Set List Slot", 5);
    auto product = client->getObject ("|sonavex");
    ASSERT_NE (product, nullptr);
    std::string stored;
    ASSERT_TRUE (product->writeToBuffer (stored));
    EXPECT_FALSE (stored.empty());
    setValueAndWait (*client, "|sonavex|Set List Slot", 7);
    ASSERT_TRUE (product->readFromBuffer (stored));
    ASSERT_TRUE (client->checkpoint (30000));
    EXPECT_EQ (client->getObject ("|sonavex|Set List Slot")->getValue(), Corvane::Value::makeInt (5));
    EXPECT_EQ (client->getObject ("|sonavex|Set List Select")->getValue(), Corvane::Value::makeInt64 (0));
    EXPECT_FALSE (product->readFromBuffer ("\xff\xff not a message"));

    // No block until one is sent; then the file holds it, also for the next start.
    auto& files = dynamic_cast<Corvane::RemoteFileSystem&> (*client->getFileSystem());
    std::string calibration = "left over";
    ASSERT_TRUE (files.getCalibrationData (calibration));
    EXPECT_EQ (calibration, "");
    const std::string block ("\x01\0calibration\xfe", 14);
    ASSERT_TRUE (files.setCalibrationData (block));
    ASSERT_TRUE (files.getCalibrationData (calibration));
    EXPECT_EQ (calibration, block);
    std::ifstream file (testInstrument.getDataFolder().path() / "CalibrationData.bin", std::ios::binary);
    EXPECT_EQ (std::string (std::istreambuf_iterator<char> (file), {}), block);
}

TEST (TestInstrumentTest, TheActiveSetListIsKeptAcrossARestartUntilItsRowIsGone)
{
    // Two set lists, stored before the first start.
    CorvaneTest::TemporaryFolder data;
    std::vector<Corvane::Uuid> setLists;
    {
        auto* seeding = Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (seeding->open (data.path().string()));
        for (std::uint8_t i = 1; i <= 2; ++i)
        {
            Corvane::Uuid::Bytes bytes {};
            bytes[0] = 0x5e;
            bytes[6] = 0x40;
            bytes[15] = i;
            setLists.emplace_back (bytes);
            ZubiProtocolMessage::SoundDatabase::Record record;
            record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST);
            record.mutable_info()->set_name ("Gig " + std::to_string (i));
            record.mutable_info()->set_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
            seeding->getDatabase()->writeRecord (record);
        }
        seeding->close();
    }

    const std::string select = "|sonavex|Set List Select";
    std::vector<std::int64_t> rows;
    // Each start hands the running instrument's client to `during`, then stops the instrument.
    const auto run = [&] (int start, const std::function<void (Corvane::Sonav8::SonavexClient&)>& during)
    {
        int port = 0;
        auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(),
                                                                         data.path().string(), port, { CorvaneTest::InstrumentProcess::noFactoryContent });
        ASSERT_NE (instrument, nullptr) << start;
        {
            auto client = connect (port, "Set List Keeper");
            ASSERT_NE (client, nullptr) << start;
            during (*client);
            EXPECT_TRUE (client->checkpoint (30000)) << start;
        }
        instrument->signal (SIGTERM);
        EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
    };
    const auto valueOf = [] (Corvane::Sonav8::SonavexClient& client, const std::string& path)
    {
        auto object = client.getObject (path);
        return object != nullptr ? object->getValue() : Corvane::Value();
    };
    const auto selected = [&] (Corvane::Sonav8::SonavexClient& client) { return valueOf (client, select).toInt64(); };

    run (1, [&] (auto& client)
         {
             ASSERT_TRUE (client.getSoundLibrary()->getRowIdsForUuids (setLists, rows));
             ASSERT_EQ (rows.size(), 2u);
             EXPECT_EQ (selected (client), 0) << "a first start has no active set list";
             auto object = client.getObject (select);
             ASSERT_NE (object, nullptr);
             object->setValue (Corvane::Value::makeInt64 (rows[1]), Corvane::ChangeType::userAction);
         });
    EXPECT_TRUE (std::filesystem::exists (data.path() / "Internal" / "sonavex.settings"));

    // Back after a restart; the set list is then deleted while it is the active one.
    run (2, [&] (auto& client)
         {
             EXPECT_EQ (selected (client), rows[1]);
             EXPECT_EQ (valueOf (client, "|sonavex|Set List Slot"), Corvane::Value::makeInt (-1));
             EXPECT_TRUE (client.getSoundLibrary()->deleteSound (std::vector<std::int64_t> { rows[1] }));
         });

    // No row holds the stored UUID any more: no set list is active.
    run (3, [&] (auto& client) { EXPECT_EQ (selected (client), 0); });
}

TEST (TestInstrumentTest, EveryPathTheProductModelFilesUnderThePerformanceResolves)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connect (testInstrument.getPort(), "Product Model Paths");
    ASSERT_NE (client, nullptr);

    Corvane::Sonavex::SonavexParameterModel model;
    std::vector<std::string> paths;
    static_cast<Corvane::Common::ParameterModelSection&> (model).collectObjectPaths ("", paths);
    paths.erase (std::remove_if (paths.begin(), paths.end(), [] (const std::string& path) { return path.rfind ("|Current Performance", 0) != 0; }),
                 paths.end());
    std::printf ("the product model files %zu paths under the current performance\n", paths.size());
    ASSERT_GT (paths.size(), 100u);

    // A layer's oscillator zone is either a multisample or a wave sequence: each kind names the
    // paths of its own, so both are stepped through.
    const auto oscillatorZone = [] (int layer)
    { return "|Current Performance|Object|Tracks|" + std::to_string (layer) + "|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0"; };
    // Below a patch, a filter's or processor's settings of other types than the current one and
    // the velocity amounts of envelope intensities without a modulation name nothing by design;
    // so do the reverb slot's levels that a new performance's reverb type has not, and the
    // settings of a new program's insert slots, which are "Off".
    const auto byDesign = [] (const std::string& path)
    {
        if (path.find ("|Program|Effect Rack|Insert Effects|") != std::string::npos && path.find ("|Object|") != std::string::npos)
            return true;
        for (const auto* level : { "Output Level", "Gain Adjust", "Volume" })
        {
            const auto reverbLevel = std::string ("|Pre-Fader Effects|Insert Effects|0|Object|") + level;
            if (path.size() >= reverbLevel.size() && path.compare (path.size() - reverbLevel.size(), std::string::npos, reverbLevel) == 0)
                return true;
        }

        const auto filterSetting = path.find ("|Voice|Filter|Object|");
        if (filterSetting != std::string::npos)
        {
            const auto name = path.substr (filterSetting + 21);
            for (const auto* other : { "Resonance Type", "Mode ", "Preset", "Crossfade", "Manual " })
                if (name.rfind (other, 0) == 0)
                    return true;
        }
        // A wave sequence's lanes name every step a lane can hold; a new lane holds none.
        if (path.find ("|Object|Wave Sequence|") != std::string::npos && path.find ("|Step List|") != std::string::npos)
            return true;
        return path.find ("|Processors|0|Object|") != std::string::npos || path.find ("|Intensity Modulations|0|Intensity") != std::string::npos;
    };
    paths.erase (std::remove_if (paths.begin(), paths.end(), byDesign), paths.end());
    const auto multisampleMissing = unresolvedPaths (*client, paths);
    for (const auto& path : multisampleMissing)
        EXPECT_NE (path.find ("|Object|Wave Sequence"), std::string::npos) << path;

    for (int layer = 0; layer < 4; ++layer)
    {
        auto type = client->getObject (oscillatorZone (layer) + "|Type");
        ASSERT_NE (type, nullptr);
        type->setValue (Corvane::Value::makeInt (1), Corvane::ChangeType::userAction);
    }
    ASSERT_TRUE (client->checkpoint (10000));
    const auto waveSequenceMissing = unresolvedPaths (*client, paths);
    for (const auto& path : waveSequenceMissing)
        EXPECT_EQ (path.find ("|Object|Wave Sequence"), std::string::npos) << path;

    std::vector<std::string> neverResolved;
    for (const auto& path : multisampleMissing)
        if (std::find (waveSequenceMissing.begin(), waveSequenceMissing.end(), path) != waveSequenceMissing.end())
            neverResolved.push_back (path);
    EXPECT_TRUE (neverResolved.empty()) << neverResolved.size() << " paths name nothing, the first " << neverResolved.front();
    // A multisample zone has none of the wave sequence's paths.
    const auto waveSequencePaths = std::count_if (paths.begin(), paths.end(),
                                                  [] (const std::string& path) { return path.find ("|Object|Wave Sequence") != std::string::npos; });
    EXPECT_EQ (multisampleMissing.size(), (std::size_t) waveSequencePaths);
    EXPECT_GE (waveSequencePaths, 4 * 80) << "80 connections of a wave sequence outside its steps";
}

TEST (TestInstrumentTest, OneEditPerSectionIsReadBackByAnotherClientWithItsUndoName)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto editorClient = connect (testInstrument.getPort(), "Editor");
    auto reader = connect (testInstrument.getPort(), "Reader");
    ASSERT_NE (editorClient, nullptr);
    ASSERT_NE (reader, nullptr);

    // An effect of a type other than "Off" in the program's first slot.
    const auto slot = programA + "|Effect Rack|Insert Effects|0";
    const auto chorus = indexOfChoice (*editorClient, slot + "|Type", "Modern Chorus");
    ASSERT_GT (chorus, 0);
    editorClient->getObject (slot + "|Type")->setValue (Corvane::Value::makeInt (chorus), Corvane::ChangeType::userAction);
    ASSERT_TRUE (editorClient->checkpoint (10000));

    const std::vector<std::string> paths { voiceA + "|Pitch|Tune",          voiceA + "|Filter|Object|Resonance", voiceA + "|Amp|Level",
                                           voiceA + "|Output|Pan",          voiceA + "|Amp EG|Attack Time",     voiceA + "|Modulators|4|Object|Frequency",
                                           slot + "|Object|Depth" };
    // The reader holds its proxies before the edits, as a second editor would.
    std::vector<Corvane::ObjectReference<Corvane::RemoteObject>> readBacks;
    for (const auto& path : paths)
    {
        readBacks.push_back (reader->getObject (path));
        ASSERT_NE (readBacks.back(), nullptr) << path;
    }
    ASSERT_TRUE (reader->checkpoint (30000));

    TestInstrumentContext context (std::move (editorClient));
    EditSection section (context, paths);
    section.rebindObjects (context.getClient()->getObject ("|"));

    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        auto& connection = section.connections[i];
        auto target = connection.getObject();
        ASSERT_NE (target, nullptr) << paths[i];
        auto* descriptor = target->getParameterDescriptor();
        ASSERT_NE (descriptor, nullptr) << paths[i];
        // One step away, as a click on a control moves it.
        const auto before = connection.getIndex();
        const auto step = std::max (1, static_cast<int> (descriptor->getStepSize()));
        const auto wanted = before + step <= descriptor->getMaxInt() ? before + step : before - step;
        connection.beginGestureAndSetIndex (wanted);

        auto& readBack = readBacks[i];
        const auto undoName = "Value Change: " + connection.getName().toStdString();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return readBack->getValue().toInt64() == wanted; }, 30000))
            << paths[i] << ": " << before << " to " << wanted << ", read " << readBack->getValue().toInt64();
        ASSERT_NE (readBack->getUndoManager(), nullptr) << paths[i];
        EXPECT_TRUE (runMessageLoopUntil ([&] { return readBack->getUndoManager()->getUndoDescription() == undoName; }, 30000))
            << paths[i] << ": " << readBack->getUndoManager()->getUndoDescription();
    }
}

namespace
{
/** Writes or reads the object at `path` through the instrument's object service. */
ZubiProtocolMessage::QueryResult storeThroughService (Corvane::Client& client, const std::string& path, const std::string& file, bool write)
{
    auto& objects = *client.getObjectService();
    if (write)
    {
        ZubiProtocolMessage::WriteToFileRequest request;
        request.mutable_object_path()->set_path (path);
        request.set_file_path (file);
        ZubiProtocolMessage::WriteToFileResponse response;
        objects.WriteToFile (request, &response, 30000);
        return response.result();
    }
    ZubiProtocolMessage::ReadFromFileRequest request;
    request.mutable_object_path()->set_path (path);
    request.set_file_path (file);
    ZubiProtocolMessage::ReadFromFileResponse response;
    objects.ReadFromFile (request, &response, 30000);
    return response.result();
}

/** Sets a value as a user would and waits until the instrument has applied it. */
void setValue (Corvane::Client& client, const std::string& path, std::int64_t value)
{
    setValueAndWait (client, path, value);
}
} // namespace

TEST (TestInstrumentTest, AProgramWithTheTestVoiceAndThreeEffectsIsStoredAndReadBackEqual)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connect (testInstrument.getPort(), "Program Storage");
    ASSERT_NE (client, nullptr);

    const auto slot = [] (int i) { return programA + "|Effect Rack|Insert Effects|" + std::to_string (i); };
    const char* types[] { "Modern Chorus", "Parametric EQ", "Multiband Mod. Delay" };
    for (int i = 0; i < 3; ++i)
    {
        const auto type = indexOfChoice (*client, slot (i) + "|Type", types[i]);
        ASSERT_GT (type, 0) << types[i];
        setValue (*client, slot (i) + "|Type", type);
    }
    // Values away from every default, nested ones and the voice's among them.
    setValue (*client, slot (0) + "|Object|Wet/Dry", 30);
    setValue (*client, slot (1) + "|Object|Band 3|Gain", -55);
    setValue (*client, slot (2) + "|Object|Band 2|LFO|Times", 7);
    setValue (*client, voiceA + "|Filter|Object|Resonance", 420);
    setValue (*client, voiceA + "|Modulators|5|Object|Frequency", 3000);

    auto program = client->getObject (programA);
    ASSERT_NE (program, nullptr);
    std::string stored;
    ASSERT_TRUE (program->writeToBuffer (stored));
    ASSERT_EQ (storeThroughService (*client, programA, "program.qxprog", true), ZubiProtocolMessage::RESULT_OK);

    // Something else in between: another type in a slot, another value.
    setValue (*client, slot (1) + "|Type", 0);
    setValue (*client, voiceA + "|Filter|Object|Resonance", 0);
    std::string changed;
    ASSERT_TRUE (program->writeToBuffer (changed));
    ASSERT_NE (changed, stored);

    ASSERT_EQ (storeThroughService (*client, programA, "program.qxprog", false), ZubiProtocolMessage::RESULT_OK);
    ASSERT_TRUE (client->checkpoint (30000));
    std::string readBack;
    ASSERT_TRUE (program->writeToBuffer (readBack));
    EXPECT_EQ (readBack, stored);
    EXPECT_EQ (client->getObject (slot (1) + "|Object|Band 3|Gain")->getValue().toInt64(), -55);
    EXPECT_EQ (client->getObject (programA + "|Patches|0|Type")->getValue().toInt64(), 1);
}

TEST (TestInstrumentTest, ASlotSwitchedThroughEveryTypeAndBackToOffEndsCleanly)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    {
        auto client = connect (testInstrument.getPort(), "Slot Switching");
        ASSERT_NE (client, nullptr);
        const auto type = programA + "|Effect Rack|Insert Effects|1|Type";
        const auto count = static_cast<std::int32_t> (choicesOf (*client, type).size());
        ASSERT_EQ (count, 36);
        for (std::int32_t i = 1; i < count; ++i)
        {
            setValue (*client, type, i);
            // Every type's object is there, with the parameters all effects have.
            EXPECT_NE (client->getObject (programA + "|Effect Rack|Insert Effects|1|Object|Wet/Dry"), nullptr) << i;
        }
        setValue (*client, type, 0);
        EXPECT_EQ (client->getObject (programA + "|Effect Rack|Insert Effects|1|Object|Wet/Dry"), nullptr);
    }
    // Under AddressSanitizer a leak or a use after free of the replaced effects ends the run with
    // a failure status.
    EXPECT_EQ (testInstrument.stop(), 0) << testInstrument.getOutput();
}

TEST (TestInstrumentTest, TheMasterEqCoefficientsFollowTheEqAndTheCallsAreListed)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connect (testInstrument.getPort(), "Master EQ");
    ASSERT_NE (client, nullptr);

    const std::string eq = "|Current Performance|Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|1|Object";
    // The magnitude of the four bands together at 1 kHz, in dB, as the editor's graphic evaluates
    // them (the feedback coefficients come with the sign with which they are added).
    const auto gainAt1k = [&]
    {
        Corvane::CommonProduct::CommonProductClient::MasterEqCoefficients bands {};
        EXPECT_TRUE (client->getMasterEqCoefficients (bands));
        std::complex<double> h = 1.0;
        const auto z1 = std::polar (1.0, -2.0 * M_PI * 1000.0 / 48000.0);
        for (const auto& band : bands)
        {
            const std::array<double, 5> c { band[0], band[1], band[2], band[3], band[4] };
            h *= (c[0] + c[1] * z1 + c[2] * z1 * z1) / (1.0 - c[3] * z1 - c[4] * z1 * z1);
        }
        return 20.0 * std::log10 (std::abs (h));
    };

    // Says which type the slot holds when the EQ is not there, since nothing below can pass then.
    const auto eqPresent = [&]
    {
        if (client->getObject (eq + "|Band 2|Frequency") != nullptr)
            return true;
        std::this_thread::sleep_for (50ms);
        return false;
    };
    bool present = false;
    for (const auto end = std::chrono::steady_clock::now() + 10s; ! present && std::chrono::steady_clock::now() < end;)
        present = eqPresent();
    if (! present)
    {
        auto type = client->getObject (eq.substr (0, eq.rfind ('|')) + "|Type");
        FAIL() << "no EQ at the main output's pre-fader slot 1, type "
               << (type != nullptr ? type->getTextForValue (type->getValue()) : std::string ("(no slot)")) << "\n"
               << testInstrument.getOutput();
    }

    // A new EQ is flat.
    EXPECT_NEAR (gainAt1k(), 0.0, 0.1);

    // A peak at 1 kHz gives exactly its gain there; +6.5 dB is held as tenths.
    setValue (*client, eq + "|Band 2|Frequency", 1000);
    setValue (*client, eq + "|Band 2|Gain", 65);
    setValue (*client, eq + "|Band 2|Q", 200);
    EXPECT_NEAR (gainAt1k(), 6.5, 0.1);

    // Shelves far from 1 kHz add almost nothing; a band switched off adds nothing.
    setValue (*client, eq + "|Band 1|Gain", -120);
    setValue (*client, eq + "|Band 1|Frequency", 50);
    EXPECT_NEAR (gainAt1k(), 6.5, 0.1);
    setValue (*client, eq + "|Band 2|Enable", 0);
    EXPECT_NEAR (gainAt1k(), 0.0, 0.1);

    // What the editor's client sent is listed in the call list.
    client->preventActivity (true, true);
    client->showPopupMessage ("Transferring data", -1);
    EXPECT_TRUE (client->selectLayer (2));
    std::int32_t layer = -1;
    EXPECT_TRUE (client->getSelectedLayer (layer));
    EXPECT_EQ (layer, 2);
    EXPECT_FALSE (client->selectLayer (4));

    const auto calls = testInstrument.readProductServiceCalls();
    std::vector<std::string> listed;
    for (const auto& call : calls)
        if (call.method != "GetMasterEQCoeffs")
            listed.push_back (call.method + ": " + call.request);
    EXPECT_EQ (listed, (std::vector<std::string> { "PreventActivity: prevent: true also_steal_voices: true",
                                                   "ShowPopupMessage: text: \"Transferring data\" time_ms: -1", "SelectLayer: layer_index: 2",
                                                   "GetSelectedLayer: ", "SelectLayer: layer_index: 4" }));
    EXPECT_EQ (calls.size() - listed.size(), 4u) << "each coefficient request is listed";
}

TEST (TestInstrumentTest, AStartOnTheDataFolderOfAnEarlierStartMakesTheSameNewSound)
{
    // The fixture's retry after a taken port, or a second `scripts/run`, starts again on the folder
    // that holds the first start's factory defaults.
    CorvaneTest::TemporaryFolder data;
    for (int start = 0; start < 2; ++start)
    {
        int port = 0;
        auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.path().string(), port, { CorvaneTest::InstrumentProcess::noFactoryContent });
        ASSERT_NE (instrument, nullptr) << start;
        auto client = connect (port, "Second Start");
        ASSERT_NE (client, nullptr) << start;
        const auto children = [&] (const std::string& path)
        {
            auto object = client->getObject (path);
            return object != nullptr ? object->getNumChildren() : -1;
        };
        EXPECT_EQ (children ("|Current Performance|Object|Tracks"), 4) << start;
        EXPECT_EQ (children ("|Current Performance|Object|Macro Modifiers"), 11) << start;
        EXPECT_EQ (children ("|Current Performance|Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects"), 2) << start;
        client.reset();
        instrument->signal (SIGTERM);
        EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
    }
}

TEST (TestInstrumentTest, TheVoicesBuiltInSourcesResolveForRoutings)
{
    TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
    auto client = connect (testInstrument.getPort(), "Voice Routings");
    ASSERT_NE (client, nullptr);
    TestInstrumentContext context (std::move (client));
    EditSection section (context, { voiceA + "|Filter|Object|Frequency" });
    section.rebindObjects (context.getClient()->getObject ("|"));
    auto& frequency = section.connections.front();
    ASSERT_NE (frequency.getObject(), nullptr);

    // The key tracks, envelopes, LFOs and processors of slots 0 to 9, then the voice model's own
    // sources ("Amp Env", "Step Seq Lane", "Step Pulse"); 843 names none.
    const std::pair<int, bool> sources[] { { 703, true }, { 711, true }, { 719, true }, { 731, true }, { 739, true },
                                           { 831, true }, { 835, true }, { 839, true }, { 843, false } };
    for (const auto& [id, resolves] : sources)
    {
        const auto before = frequency.getNumModulations();
        frequency.addModulation (id);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return frequency.getNumModulations() == before + 1 && frequency.isModulationListValid(); }, 30000))
            << id;
        auto* routing = frequency.getModulationParameters (before);
        ASSERT_NE (routing, nullptr) << id;
        if (! resolves)
        {
            // The source's descriptor takes only ids its context resolves.
            ASSERT_TRUE (context.getClient()->checkpoint (30000));
            runMessageLoopFor (100);
            EXPECT_NE (routing->getSource().getIndex(), id);
            continue;
        }
        ASSERT_TRUE (runMessageLoopUntil ([&] { return routing->getSource().getIndex() == id; }, 30000)) << id;
        EXPECT_NE (routing->getSource().getText (false), "Unused") << id;
    }
}
} // namespace CorvaneEditorTest
