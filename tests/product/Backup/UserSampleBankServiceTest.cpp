// The product service's reset and install of the user sample bank, which a restore calls,
// against the test instrument over 127.0.0.1.
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "TestInstrumentSession.h"

#include "common/Backup/BackupFile.h"

#include "API/Client/CommonProductClient.h"
#include "Library/SoundLibraryBase.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace CorvaneEditorTest
{
namespace
{
namespace fs = std::filesystem;

/** A test instrument on its own data folder with a context connected to it. */
struct Instrument
{
    // A constructor cannot use a fatal gtest assertion, so a failed start or connection leaves
    // context null and the test has to check it before using the instrument.
    Instrument()
    {
        process = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.path().string(), port, { CorvaneTest::InstrumentProcess::noFactoryContent });
        if (process == nullptr)
            return;
        if (auto client = connectProductClient (port, "Backup"))
            context = std::make_unique<TestInstrumentContext> (std::move (client));
    }

    // The order matters: the client is dropped while the instrument still runs, then the process
    // is asked to stop and waited for. Only after that do the members go, so the data folder is
    // not removed under a running instrument.
    ~Instrument()
    {
        context.reset();
        if (process != nullptr)
        {
            process->signal (SIGTERM);
            process->waitForExit (std::chrono::seconds (60));
        }
    }

    fs::path bankFolder() const { return Corvane::Common::BackupFile::getUserSampleBankPath (data.path().string()); }

    // Declared first and so destroyed last, after the process and the context that depend on the
    // folder.
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> process;
    std::unique_ptr<TestInstrumentContext> context;
};

Corvane::Uuid userMultiSample (std::uint32_t position)
{
    return Corvane::ReservedUuid (Corvane::ReservedUuid::user, Corvane::ReservedUuid::multiSample, 0, position).toUuid();
}
} // namespace

TEST (UserSampleBankService, TheProductServiceRefusesOtherBanksAndAnEmptyInstall)
{
    Instrument instrument;
    ASSERT_NE (instrument.context, nullptr);
    auto* client = dynamic_cast<Corvane::CommonProduct::CommonProductClient*> (instrument.context->getClient());
    ASSERT_NE (client, nullptr);
    const auto user = Corvane::Common::BackupFile::getUserSampleBankUuid();

    struct Case
    {
        const char* what;
        Corvane::Uuid bank;
    };
    // Each case breaks one condition: the right kind of UUID with another owner, the user's own
    // UUID of another kind, and a default-constructed UUID.
    for (const auto& refused : { Case { "the maker's bank", Corvane::ReservedUuid::forSampleBank (Corvane::ReservedUuid::maker, 0).toUuid() },
                                 Case { "a multisample", userMultiSample (0) },
                                 Case { "no reserved UUID", Corvane::Uuid() } })
    {
        EXPECT_FALSE (client->resetUserSampleBank (refused.bank)) << refused.what;
        EXPECT_FALSE (client->installUserSampleBank (refused.bank)) << refused.what;
    }

    // The reset has to come first, since it leaves the bank folder that the next check expects and
    // that the metadata file is later written into.
    EXPECT_TRUE (client->resetUserSampleBank (user));
    EXPECT_TRUE (fs::is_directory (instrument.bankFolder()));
    EXPECT_FALSE (client->installUserSampleBank (user)) << "nothing to install";

    // A crafted metadata file is refused and registers nothing.
    std::ofstream (instrument.bankFolder() / user.toString(), std::ios::binary) << "not a bank";
    // The temporary stream above closes at the end of its statement, so the bytes are in the file
    // before this call looks at it.
    EXPECT_FALSE (client->installUserSampleBank (user));
    ZubiProtocolMessage::SoundDatabase::Record none;
    // Position 0 is looked up directly in the library, because the refusal alone would not show
    // that no record was left behind.
    EXPECT_FALSE (client->getSoundLibrary()->readRecord (userMultiSample (0), none));
}
} // namespace CorvaneEditorTest
