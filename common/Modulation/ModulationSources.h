#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

namespace Corvane::CommonPanel
{
/** The editor's table of modulation sources: the display name of every source id and the groups
    of sources that the source menus offer. The product's table names its own sources and fills
    the groups that depend on the product. Not changed after construction. */
class ModulationSources
{
public:
    /** One source: its id and display name. */
    using Entry = std::pair<int, juce::String>;
    /** An ordered list of sources. */
    using SourceList = std::vector<Entry>;

    /** The text of an id that names no source. */
    static constexpr const char* unnamedSourceText = "<Unknown Source>";

    /** Registers the common names. */
    ModulationSources();
    /** Destroys the table. */
    virtual ~ModulationSources() = default;

    /** Envelopes, LFOs, key tracks, mod processors and step sequencers, then the common sources. */
    virtual void addGeneratorSources (SourceList& list, bool voiceLevel, bool programCounts, bool clear);
    /** The performance controllers. */
    virtual void addControllerSources (SourceList& list, bool clear) = 0;
    /** The mod knobs. */
    virtual void addKnobSources (SourceList& list, bool clear) = 0;
    /** The LFOs; none here. */
    virtual void addLfoSources (SourceList& list, bool clear);
    /** The envelopes; none here. */
    virtual void addEnvelopeSources (SourceList& list, bool clear);
    /** The key tracks; none here. */
    virtual void addKeyTrackSources (SourceList& list, bool clear);
    /** The modulation processors; none here. */
    virtual void addModProcessorSources (SourceList& list, bool voiceLevel, bool programCounts, bool clear);
    /** The step sequencers; none here. */
    virtual void addStepSequencerSources (SourceList& list, bool clear);

    /** Tempo and the performance counts; the program counts and "Poly Legato" when asked. */
    void addCommonSources (SourceList& list, bool voiceLevel, bool programCounts, bool clear);
    /** CC 1 to CC 119, positive (ids 5 to 123). */
    void addUnipolarCcSources (SourceList& list, bool clear);
    /** CC 1 to CC 119, bipolar (ids 124 to 242). */
    void addBipolarCcSources (SourceList& list, bool clear);
    /** The vector envelope's outputs A, B, C, D. */
    void addVectorEnvelopeSources (SourceList& list, bool clear);
    /** The edit knobs of the effects. */
    void addEffectEditSources (SourceList& list, bool clear);
    /** The physics pad's outputs. */
    void addPhysicsSources (SourceList& list, bool clear);
    /** Registers the physics pad's names. */
    void addPhysicsSourceNames();

    /** A group of the source menus: its title and its sources in menu order. */
    struct MenuGroup
    {
        juce::String title;
        SourceList sources;
    };
    /** The source menus' groups: "Controllers", "Mod Knobs", "Generators" (voice level, with the
        program counts), "FX", "CC +" and "CC +/-". Listed on first use and kept, so that the many
        source menus of a modulation list share one naming of every source. */
    const std::vector<MenuGroup>& getMenuGroups();

    /** The id and its name. */
    Entry makeSourceEntry (int id) const;
    /** The registered name; else the CC text of ids 4 to 242; else unnamedSourceText. */
    juce::String getSourceName (int id) const;

protected:
    /** Registers names by id (a later name replaces an earlier one). */
    void addNames (std::initializer_list<Entry> names);
    /** Appends the entries of ids, clearing the list first when asked. */
    void addSources (SourceList& list, std::initializer_list<int> ids, bool clear) const;
    /** Appends the entries of first to last, clearing the list first when asked. */
    void addSourceRange (SourceList& list, int first, int last, bool clear) const;

private:
    std::map<int, juce::String> names;
    std::vector<MenuGroup> menuGroups;
};
} // namespace Corvane::CommonPanel
