#pragma once

#include "Library/LibraryRoot.h"
#include "Object/ProductContext.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** A system root for the sound library alone: it records the progress items made, their steps
    and the advances of outer items, answers the time-stamp question as told and reports the
    collection sizes it is given. */
class RecordingLibraryRoot : public Corvane::ProductContext, public Corvane::LibraryRoot
{
public:
    /** One progress item: its name, total and the steps it was advanced by (or set to). */
    struct Item
    {
        std::string name;
        std::int64_t total = 0;
        std::vector<std::int64_t> steps;
        bool removed = false;
    };

    std::unique_ptr<Progress> createLibraryProgress (const std::string& name, std::int64_t total) override
    {
        items.push_back ({ name, total, {}, false });
        events.push_back ("+" + name);
        return std::make_unique<Recorder> (*this, items.size() - 1);
    }

    void advanceLibraryProgress (Corvane::GlobalProgressItem&, std::int64_t amount) override { outerSteps.push_back (amount); }

    bool makesProgressWithoutTreeLock() const override { return true; }

    bool writesGetTimeStamps (Corvane::ProductContext&) override { return stamps; }

    std::uint64_t getCollectionFolderInfo (const std::string&, const Corvane::Uuid& collection, std::uint64_t& ramSize) override
    {
        if (const auto found = ramSizes.find (collection); found != ramSizes.end())
            ramSize = found->second;
        return 1234;
    }

    std::uint64_t getSampleBankMemorySize (const Corvane::Uuid& collection) override
    {
        const auto found = loadedSizes.find (collection);
        return found != loadedSizes.end() ? found->second : 0;
    }

    int remapPatchSampleReferences (ZubiProtocolMessage::VoiceModelPatch& patch, const std::map<Corvane::Uuid, Corvane::Uuid>& table,
                                    std::string& log) override
    {
        return remapPatch ? remapPatch (patch, table, log) : 0;
    }

    void collectPatchMultiSampleSets (const ZubiProtocolMessage::VoiceModelPatch& patch,
                                      std::vector<ZubiProtocolMessage::MultiSampleSet>& sets) override
    {
        if (collectPatch)
            collectPatch (patch, sets);
    }

    void removeRegisteredSampleBank (std::int32_t key) override { removedBanks.push_back (key); }

    std::vector<Item> items;
    /** Stands in for the voice models when set. */
    std::function<int (ZubiProtocolMessage::VoiceModelPatch&, const std::map<Corvane::Uuid, Corvane::Uuid>&, std::string&)> remapPatch;
    /** Stands in for the voice models' lists of multisample sets when set. */
    std::function<void (const ZubiProtocolMessage::VoiceModelPatch&, std::vector<ZubiProtocolMessage::MultiSampleSet>&)> collectPatch;
    /** The keys of the banks taken out of the manager. */
    std::vector<std::int32_t> removedBanks;
    std::vector<std::int64_t> outerSteps;
    /** Called after each advance of an item (its index and the steps). */
    std::function<void (std::size_t, std::int64_t)> onAdvance;
    /** "+" and the name of each item made, "-" and the name of each removed, in order. */
    std::vector<std::string> events;
    bool stamps = false;
    std::map<Corvane::Uuid, std::uint64_t> ramSizes, loadedSizes;

private:
    struct Recorder : Progress
    {
        Recorder (RecordingLibraryRoot& r, std::size_t i) : root (r), index (i) {}
        ~Recorder() override
        {
            root.items[index].removed = true;
            root.events.push_back ("-" + root.items[index].name);
        }
        void advance (std::int64_t amount) override
        {
            root.items[index].steps.push_back (amount);
            if (root.onAdvance)
                root.onAdvance (index, amount);
        }
        void setDone (std::int64_t done) override { root.items[index].steps.push_back (done); }
        RecordingLibraryRoot& root;
        std::size_t index;
    };
};
} // namespace CorvaneTest
