#include "DiskSyncHooks.h"

#include "Database/JournalSyncer.h"
#include "File/FileSyncing.h"
#include "Library/FileSyncQueue.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <unistd.h>

namespace Corvane::TestInstrument
{
void applyDiskSyncHooks()
{
    if (const char* delay = std::getenv (syncDelayVariable); delay != nullptr && std::atoi (delay) > 0)
    {
        const auto pause = std::chrono::microseconds (std::atoi (delay));
        const auto slow = [pause] (const std::string&) { std::this_thread::sleep_for (pause); return true; };
        FileSyncQueue::setSyncObserver (slow);
        JournalSyncer::setSyncObserver (slow);
        setFileSyncObserver (slow);
        std::cout << syncDelayNotice << " " << pause.count() << " us" << std::endl;
    }
    if (const char* flag = std::getenv (failingSyncsVariable); flag != nullptr && *flag != 0)
    {
        const auto succeeds = [path = std::string (flag)] (const std::string&) { return ::access (path.c_str(), F_OK) != 0; };
        FileSyncQueue::setSyncObserver (succeeds);
        JournalSyncer::setSyncObserver (succeeds);
        setFileSyncObserver (succeeds);
        std::cout << failingSyncsNotice << " " << flag << std::endl;
    }
    if (std::getenv (fileSyncsSkippedVariable) != nullptr)
    {
        FileSyncQueue::setSyncsSkipped (true);
        std::cout << fileSyncsSkippedNotice << std::endl;
    }
}
} // namespace Corvane::TestInstrument
