/*
 * Answers the backup and restore code from plain maps and counters, so that a test can set what
 * the instrument holds and afterwards read what was done to it. FakeDevice hands out its
 * MemoryFileSystem and the caller's sound library, and keeps objects and calibration data itself.
 * Resetting the sample bank erases from the same file map that the file system reads and writes.
 * The failures a test can choose are a refused listing, a listed size that differs from the
 * content, and an object that is present but empty. Nothing here is locked.
 */
#pragma once

// An instrument for the backup and restore tests: the process's sound library, files held in
// memory below "/inst", two setting objects, calibration data and a user sample bank that counts
// its resets and installs.

#include "common/Backup/BackupDevice.h"
#include "common/Backup/BackupFile.h"

#include "File/FileSystemBase.h"
#include "Library/SoundLibraryBase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
namespace BF = Corvane::Common::BackupFile;

/** Instrument files held in memory below the root "/inst". */
class MemoryFileSystem : public Corvane::FileSystemBase
{
public:
    std::string getRootPath() override { return "/inst"; }

    bool getFileList (const std::string& folder, std::vector<FileNode>& list, bool) override
    {
        if (failList)
            return false;
        // Lists the files directly in the folder and appends them to the list: for "/inst/a",
        // "/inst/a/x" is listed and "/inst/a/b/y" is not. A folder without files still succeeds,
        // adding nothing.
        for (const auto& [path, bytes] : files)
            if (path.rfind (folder + "/", 0) == 0 && path.find ('/', folder.size() + 1) == std::string::npos)
                list.push_back ({ path, false, listedSize.count (path) ? listedSize[path] : bytes.size(), {} });
        return true;
    }

    bool synchronize() override { return true; }

    bool writeFile (const std::string& path, std::int64_t offset, const std::string& bytes) override
    {
        writes.push_back (path);
        auto& file = files[path];
        // Grows the file but never shortens it. Three bytes at offset 4 of a new file make it 7
        // bytes long, the first four zero; a short write over a longer file keeps the old tail.
        if (file.size() < static_cast<std::size_t> (offset) + bytes.size())
            file.resize (static_cast<std::size_t> (offset) + bytes.size());
        file.replace (static_cast<std::size_t> (offset), bytes.size(), bytes);
        return true;
    }

    bool readFile (const std::string& path, std::uint64_t offset, std::uint64_t length, std::string& bytes) override
    {
        const auto found = files.find (path);
        // A range reaching past the end fails as a whole, without a partial read, and leaves the
        // output as it was.
        if (found == files.end() || offset + length > found->second.size())
            return false;
        bytes = found->second.substr (offset, length);
        return true;
    }

    bool deleteFile (const std::string&, bool) override { return false; }
    bool getAvailableUserStorageSpace (std::uint64_t& bytes) override
    {
        bytes = 1ull << 40;
        return true;
    }

    bool getFolderSize (const std::string& folder, bool, std::uint64_t& bytes) override
    {
        bytes = 0;
        // Counts files at any depth, whatever the flag says, and by their content, not by
        // listedSize.
        for (const auto& [path, content] : files)
            if (path.rfind (folder + "/", 0) == 0)
                bytes += content.size();
        return true;
    }

    bool getFileSize (const std::string& path, std::uint64_t& bytes) override
    {
        bytes = files.count (path) ? files[path].size() : 0;
        return files.count (path) != 0;
    }

    std::map<std::string, std::string> files;
    // Sizes that getFileList reports in place of the real ones; getFileSize keeps telling the real
    // size, so the two can be made to disagree.
    std::map<std::string, std::uint64_t> listedSize;
    std::vector<std::string> writes;
    bool failList = false;
};

/** The instrument of the tests: the process's sound library, memory files and objects. */
class FakeDevice : public Corvane::Common::BackupDevice
{
public:
    explicit FakeDevice (Corvane::SoundLibraryBase& soundLibrary) : library (soundLibrary) {}

    std::shared_ptr<Corvane::SoundLibraryBase> getSoundLibrary() override
    {
        // Shares ownership with an empty pointer: the result is not null, yet releasing it never
        // deletes the library, which has to outlive the device.
        return std::shared_ptr<Corvane::SoundLibraryBase> (std::shared_ptr<Corvane::SoundLibraryBase>(), &library);
    }
    Corvane::FileSystemBase* getFileSystem() override { return &files; }
    bool hasObject (const std::string& path) override { return objects.count (path) != 0; }

    bool readObject (const std::string& path, std::string& bytes) override
    {
        // An object with empty content exists for hasObject but cannot be read.
        if (! objects.count (path) || objects[path].empty())
            return false;
        bytes = objects[path];
        return true;
    }

    bool writeObject (const std::string& path, const std::string& bytes) override
    {
        objects[path] = bytes;
        return true;
    }

    bool getCalibrationData (std::string& bytes) override
    {
        bytes = calibration;
        return true;
    }
    bool setCalibrationData (const std::string& bytes) override
    {
        calibration = bytes;
        return true;
    }
    bool getAvailableUserStorageSpace (std::uint64_t& bytes) override
    {
        bytes = available;
        return true;
    }

    bool resetUserSampleBank (const Corvane::Uuid& bank) override
    {
        // A wrong bank fails the test but does not stop the reset, which still counts and erases.
        EXPECT_EQ (bank, BF::getUserSampleBankUuid());
        ++resets;
        std::erase_if (files.files, [] (const auto& entry) { return entry.first.rfind (bankFolder(), 0) == 0; });
        return true;
    }

    bool installUserSampleBank (const Corvane::Uuid&) override
    {
        ++installs;
        return true;
    }
    // The end of a busy period is noted as "-", so the order of texts and ends can be compared.
    void setBusy (bool busy, const std::string& text) override { busyTexts.push_back (busy ? text : "-"); }

    static std::string bankFolder() { return BF::getUserSampleBankPath ("/inst"); }

    Corvane::SoundLibraryBase& library;
    MemoryFileSystem files;
    std::map<std::string, std::string> objects;
    std::string calibration;
    // Separate from the figure the file system gives, which stays fixed when this one is changed.
    std::uint64_t available = 1ull << 40;
    int resets = 0, installs = 0;
    std::vector<std::string> busyTexts;
};

} // namespace CorvaneEditorTest
