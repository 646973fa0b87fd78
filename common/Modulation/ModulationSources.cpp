#include "common/Modulation/ModulationSources.h"

namespace Corvane::CommonPanel
{
ModulationSources::ModulationSources()
{
    addNames ({ { 0, "Off" }, { 1, "Tempo" }, { 2, "Perf #of Notes" }, { 3, "Perf #of Voices" }, { 5, "Mod Wheel CC 1" },
                { 68, "Damper CC 64" }, { 69, "Porta. CC 65" }, { 70, "Sostenuto CC66" }, { 71, "Soft Pedal CC67" },
                { 243, "Pitch Bend" }, { 244, "Aftertouch" }, { 245, "Poly Aftertouch" }, { 246, "Gate" },
                { 247, "Gate + Damper" }, { 248, "Note-On Trig" }, { 249, "NoteTrig+Damp" }, { 250, "Prog #of Notes" },
                { 251, "Prog #of Voices" }, { 252, "Note Number" }, { 253, "Velocity" }, { 254, "Exponential Vel" },
                { 255, "Release Vel" }, { 256, "Reverb Edit 1" }, { 257, "Reverb Edit 2" }, { 258, "Reverb Edit 3" },
                { 293, "Pre FX Edit 1" }, { 294, "Pre FX Edit 2" }, { 295, "Pre FX Edit 3" }, { 296, "Mod FX Edit 1" },
                { 297, "Mod FX Edit 2" }, { 298, "Mod FX Edit 3" }, { 299, "Delay Edit 1" }, { 300, "Delay Edit 2" },
                { 301, "Delay Edit 3" }, { 309, "Poly Legato" }, { 439, "Vector Env C" }, { 440, "Vector Env A" },
                { 441, "Vector Env B" }, { 442, "Vector Env D" } });
}

void ModulationSources::addGeneratorSources (SourceList& list, bool voiceLevel, bool programCounts, bool clear)
{
    if (clear)
        list.clear();

    addEnvelopeSources (list, false);
    addLfoSources (list, false);
    addKeyTrackSources (list, false);
    addModProcessorSources (list, voiceLevel, programCounts, false);
    addStepSequencerSources (list, false);
    addCommonSources (list, voiceLevel, programCounts, false);
}

void ModulationSources::addLfoSources (SourceList& list, bool clear) { addSources (list, {}, clear); }
void ModulationSources::addEnvelopeSources (SourceList& list, bool clear) { addSources (list, {}, clear); }
void ModulationSources::addKeyTrackSources (SourceList& list, bool clear) { addSources (list, {}, clear); }
void ModulationSources::addModProcessorSources (SourceList& list, bool, bool, bool clear) { addSources (list, {}, clear); }
void ModulationSources::addStepSequencerSources (SourceList& list, bool clear) { addSources (list, {}, clear); }

void ModulationSources::addCommonSources (SourceList& list, bool voiceLevel, bool programCounts, bool clear)
{
    addSources (list, { 1, 2, 3 }, clear);

    if (programCounts)
        addSources (list, { 250, 251 }, false);

    if (voiceLevel)
        addSources (list, { 309 }, false);
}

void ModulationSources::addUnipolarCcSources (SourceList& list, bool clear) { addSourceRange (list, 5, 123, clear); }
void ModulationSources::addBipolarCcSources (SourceList& list, bool clear) { addSourceRange (list, 124, 242, clear); }
void ModulationSources::addVectorEnvelopeSources (SourceList& list, bool clear) { addSources (list, { 440, 441, 439, 442 }, clear); }

void ModulationSources::addEffectEditSources (SourceList& list, bool clear)
{
    addSources (list, { 256, 257, 258 }, clear);
    addSourceRange (list, 293, 301, false);
}

void ModulationSources::addPhysicsSources (SourceList& list, bool clear) { addSources (list, { 443, 444, 445, 446 }, clear); }

void ModulationSources::addPhysicsSourceNames()
{
    addNames ({ { 16, "Orrery Btn CC 12" }, { 443, "Orrery X" }, { 444, "Orrery Y" }, { 445, "Orrery Distance" }, { 446, "Orrery Angle" } });
}

const std::vector<ModulationSources::MenuGroup>& ModulationSources::getMenuGroups()
{
    if (! menuGroups.empty())
        return menuGroups;

    menuGroups.resize (6);
    menuGroups[0].title = "Controllers";
    addControllerSources (menuGroups[0].sources, true);
    menuGroups[1].title = "Mod Knobs";
    addKnobSources (menuGroups[1].sources, true);
    menuGroups[2].title = "Generators";
    addGeneratorSources (menuGroups[2].sources, true, true, true);
    menuGroups[3].title = "FX";
    addEffectEditSources (menuGroups[3].sources, true);
    menuGroups[4].title = "CC +";
    addUnipolarCcSources (menuGroups[4].sources, true);
    menuGroups[5].title = "CC +/-";
    addBipolarCcSources (menuGroups[5].sources, true);
    return menuGroups;
}

ModulationSources::Entry ModulationSources::makeSourceEntry (int id) const
{
    return { id, getSourceName (id) };
}

juce::String ModulationSources::getSourceName (int id) const
{
    if (const auto found = names.find (id); found != names.end())
        return found->second;

    if (id >= 4 && id <= 123)
        return "CC " + juce::String (id - 4) + " (+)";

    if (id >= 124 && id <= 242)
        return "CC " + juce::String (id - 123) + " (+/-)";

    return unnamedSourceText;
}

void ModulationSources::addNames (std::initializer_list<Entry> entries)
{
    for (const auto& [id, name] : entries)
        names[id] = name;
}

void ModulationSources::addSources (SourceList& list, std::initializer_list<int> ids, bool clear) const
{
    if (clear)
        list.clear();

    for (const auto id : ids)
        list.push_back (makeSourceEntry (id));
}

void ModulationSources::addSourceRange (SourceList& list, int first, int last, bool clear) const
{
    if (clear)
        list.clear();

    for (int id = first; id <= last; ++id)
        list.push_back (makeSourceEntry (id));
}
} // namespace Corvane::CommonPanel
