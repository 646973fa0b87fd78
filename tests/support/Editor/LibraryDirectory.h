#pragma once

// An application context whose object directory answers a sound library held in the test
// process, for editor components tested without an instrument.

#include "common/Application/ApplicationContext.h"

#include "Object/ObjectDirectory.h"

namespace CorvaneEditorTest
{
/** A directory that finds no objects and answers one sound library. */
class LibraryDirectory : public Corvane::ObjectDirectory
{
public:
    explicit LibraryDirectory (Corvane::SoundLibraryBase& soundLibrary) : library (soundLibrary) {}
    Corvane::ObjectReference<Corvane::Object> findObjectById (std::int64_t) override { return nullptr; }
    Corvane::ObjectReference<Corvane::Object> findObjectByPath (const std::string&) override { return nullptr; }
    void findObjectsByPaths (const std::vector<std::string>&, std::vector<Corvane::ObjectReference<Corvane::Object>>&) override {}
    void collectObjectsBelowPath (const std::string&, std::vector<Corvane::ObjectReference<Corvane::Object>>&) override {}
    Corvane::FileSystemBase* getFileSystem() override { return nullptr; }
    Corvane::SoundLibraryBase* getSoundLibrary() override { return &library; }
    std::string getProductName() override { return "sonavex"; }
    std::string getProductNameCode() override { return {}; }
    std::string getProductVersion() override { return {}; }
    std::string getSystemArchitecture() override { return {}; }

private:
    Corvane::SoundLibraryBase& library;
};

/** The product's context, given its directory with `setSecondConnection`. */
class LibraryContext : public Corvane::Common::ApplicationContext
{
public:
    juce::String getProductName() const override { return "sonavex"; }
};
} // namespace CorvaneEditorTest
