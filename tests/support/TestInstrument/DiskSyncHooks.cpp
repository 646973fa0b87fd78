#include "DiskSyncHooks.h"

#include "Database/JournalSyncer.h"
#include "File/FileSyncing.h"
#include "Library/FileSyncQueue.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace Corvane::TestInstrument
{
void applyDiskSyncHooks()
{
    // Both may be set: every sync is delayed, then fails while the flag file is there.
    std::chrono::microseconds pause { 0 };
    if (const char* delay = std::getenv (syncDelayVariable); delay != nullptr && std::atoi (delay) > 0)
    {
        pause = std::chrono::microseconds (std::atoi (delay));
        const auto slow = [pause] (const std::string&) { std::this_thread::sleep_for (pause); return true; };
        FileSyncQueue::setSyncObserver (slow);
        JournalSyncer::setSyncObserver (slow);
        setFileSyncObserver (slow);
        std::cout << syncDelayNotice << " " << pause.count() << " us" << std::endl;
    }
    if (const char* flag = std::getenv (failingSyncsVariable); flag != nullptr && *flag != 0)
    {
        // Read at every sync: a test switches the failures on, off and over while the program runs.
        const auto failing = [path = std::string (flag), pause] (bool ofLog)
        {
            std::this_thread::sleep_for (pause);
            std::ifstream file (path);
            std::string text;
            if (! file)
                return false;
            std::getline (file, text);
            return text != (ofLog ? fileSyncsFailOnly : logSyncsFailOnly);
        };
        const auto fileSyncSucceeds = [failing] (const std::string&) { return ! failing (false); };
        FileSyncQueue::setSyncObserver (fileSyncSucceeds);
        JournalSyncer::setSyncObserver ([failing] (const std::string&) { return ! failing (true); });
        setFileSyncObserver (fileSyncSucceeds);
        std::cout << failingSyncsNotice << " " << flag << std::endl;
    }
    if (std::getenv (fileSyncsSkippedVariable) != nullptr)
    {
        FileSyncQueue::setSyncsSkipped (true);
        std::cout << fileSyncsSkippedNotice << std::endl;
    }
}
} // namespace Corvane::TestInstrument
