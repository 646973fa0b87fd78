#pragma once

#include "SampleBank/Legacy/MultiSampleKeyZoneLumbrel.h"
#include "SampleBank/Legacy/MultiSampleLumbrel.h"
#include "SampleBank/Legacy/SampleLumbrel.h"
#include "SampleBank/SampleBankBase.h"

#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

namespace Corvane
{
class LegacyMultiSampleRecorder;
class SampleStartCache;

/** A sample bank received as images of the older instrument family: samples, key zones,
    multisamples, and drum samples (the last multisamples and key zones, one zone each). */
class SampleBankLumbrel : public SampleBankBase
{
public:
    /** The last PCM file a bank may hold. */
    static constexpr int maxPcmFileIndex = 255;

    /** An empty bank of the maker (owner 0) whose index is the low 16 bits of the number; its
        folder is the bank folder below the owner's collections folder. */
    SampleBankLumbrel (SampleBankOwner& owner, std::int32_t bankNumber);
    ~SampleBankLumbrel() override;

    const char* getName() const override { return name.c_str(); }
    int getNumMultiSamples() const override { return int (multiSamples.size()); }
    int getNumSamples() const override { return int (samples.size()); }
    bool isPlayable() const override { return true; }
    MultiSampleBase* getMultiSample (int index) override;
    SampleBase* getSample (int index) override;
    bool preload (Progress*, const std::atomic<bool>*) override { return false; }
    std::uint64_t getPcmItemOffset (int) const override { return 0; }

    /** Sets the bank name. */
    void setName (const std::string& text) { name = text; }
    /** Where the multisample records go; null records nothing. */
    void setRecorder (LegacyMultiSampleRecorder* newRecorder) noexcept { recorder = newRecorder; }

    /** Cuts or extends the three vectors (new objects zeroed); the last `drumSamples`
        multisamples and key zones are the drum section. */
    void resize (int numMultiSamples, int numKeyZones, int numSamples, int drumSamples);

    /** Applies a "CSample" image to sample `index`; false for an index out of range. */
    bool parseSampleImage (int index, const std::uint8_t* image);
    /** Applies a "CSample keyZone" image to key zone `index` and chains the bottom keys; false
        when the sample index exceeds the sample count or no multisample holds the zone. */
    bool parseKeyZoneImage (int index, const std::uint8_t* image);
    /** Applies a "CMultisample" image and records the multisample; false when its key zones run
        past the bank's or the record cannot be written. */
    bool parseMultiSampleImage (int index, const std::uint8_t* image);
    /** Applies a "CDrum sample" image to drum `index` and records its multisample. */
    bool parseDrumImage (int index, const std::uint8_t* image);

    /** The key zone at an index, or null. */
    MultiSampleKeyZoneLumbrel* getKeyZone (int index);
    /** The number of key zones. */
    int getNumKeyZones() const noexcept { return int (keyZones.size()); }
    /** The size of the drum section. */
    int getNumDrumSamples() const noexcept { return drumCount; }
    /** The legacy sample at an index, or null. */
    SampleLumbrel* getLegacySample (int index);

    /** The kind-2 reserved UUID of the first multisample named `name` (normalised), else the first
        whose name begins with it; the tag letters and zeros when none. */
    Uuid findMultiSampleByName (const std::string& name) const;
    /** The same over the drum multisamples. */
    Uuid findDrumMultiSampleByName (const std::string& name) const;

    /** Writes the precache PCM file: the bytes of every start cache of the samples that are not
        linked, in order, each followed by the read-ahead; records where each cache lies in it.
        False when the file cannot be created. */
    bool writePrecache();
    /** Where a start cache's bytes lie in the precache file (0 before `writePrecache`). */
    std::uint32_t getPrecacheOffset (const SampleStartCache* cache) const;

    /** Strips trailing white space, one "-L"/"-R" suffix from a name of more than two
        characters, then trailing " \r\n\t-_". */
    static std::string normaliseName (const std::string& text);

private:
    Uuid findByName (const std::string& name, int first) const;
    bool record (const MultiSampleLumbrel& multiSample);

    std::string name;
    std::vector<std::unique_ptr<MultiSampleLumbrel>> multiSamples;
    std::vector<std::unique_ptr<MultiSampleKeyZoneLumbrel>> keyZones;
    std::vector<std::unique_ptr<SampleLumbrel>> samples;
    int drumCount = 0;
    std::unordered_map<const SampleStartCache*, std::uint32_t> precacheOffsets;
    LegacyMultiSampleRecorder* recorder = nullptr;
};
} // namespace Corvane
