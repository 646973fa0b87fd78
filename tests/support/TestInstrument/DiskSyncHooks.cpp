#include "DiskSyncHooks.h"

#include "Database/JournalSyncer.h"
#include "Library/FileSyncQueue.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace Corvane::TestInstrument
{
void applyDiskSyncHooks()
{
    if (const char* delay = std::getenv (syncDelayVariable); delay != nullptr && std::atoi (delay) > 0)
    {
        const auto pause = std::chrono::microseconds (std::atoi (delay));
        FileSyncQueue::setSyncObserver ([pause] (const std::string&) { std::this_thread::sleep_for (pause); return true; });
        JournalSyncer::setSyncObserver ([pause] (const std::string&) { std::this_thread::sleep_for (pause); return true; });
        std::cout << syncDelayNotice << " " << pause.count() << " us" << std::endl;
    }
    if (std::getenv (fileSyncsSkippedVariable) != nullptr)
    {
        FileSyncQueue::setSyncsSkipped (true);
        std::cout << fileSyncsSkippedNotice << std::endl;
    }
}
} // namespace Corvane::TestInstrument
