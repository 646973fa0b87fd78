// A recursive DeleteFile over 127.0.0.1 of a folder whose entries a local writer makes and removes
// at the same time: a deletion that meets an entry gone since its folder was listed keeps no
// descriptor of that folder open, however often it happens.

#include "RunningInstrument.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stop_token>
#include <string>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;

std::size_t openDescriptors (pid_t pid)
{
    std::error_code error;
    std::size_t count = 0;
    for (fs::directory_iterator entry ("/proc/" + std::to_string (pid) + "/fd", error), end; ! error && entry != end; entry.increment (error))
        ++count;
    return count;
}

using InstrumentDeletionRace = RunningInstrument;
} // namespace

TEST_F (InstrumentDeletionRace, ADeletionThatMeetsAnEntryGoneSinceTheListingKeepsNoDescriptor)
{
    const auto folder = dataFolder() / "External/Churn";
    fs::create_directories (folder);
    auto client = connect ("Deleter");
    // Settled: the client's connection and the program's own descriptors are open.
    client->deleteFile ("External/Nothing", true);
    const auto before = openDescriptors (instrument->getPid());

    std::jthread writer ([&folder] (std::stop_token stop) {
        for (unsigned n = 0; ! stop.stop_requested(); ++n)
        {
            std::error_code error;
            fs::create_directories (folder / "Inner", error);
            std::ofstream (folder / "Inner" / ("f-" + std::to_string (n % 64))) << "x";
            fs::remove (folder / "Inner" / ("f-" + std::to_string ((n + 32) % 64)), error);
        }
    });
    int deletions = 0;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (4); std::chrono::steady_clock::now() < until; ++deletions)
        client->deleteFile ("External/Churn/Inner", true);
    writer.request_stop();
    writer.join();

    const auto after = openDescriptors (instrument->getPid());
    std::cout << "[ deleted  ] " << deletions << " deletions beside a writer: " << before << " descriptors open before, " << after << " after"
              << std::endl;
    EXPECT_GT (deletions, 100);
    EXPECT_LE (after, before + 2);
}
} // namespace CorvaneServerTest
