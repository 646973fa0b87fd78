/*
 * Implements what effect slots share: their basic connections, the librarian answers, help loading
 * and the algorithm models of typed mode. Binding first updates the slot's own connections, then
 * uses the type text to pick a model, files it as the "Object" subsection and binds it. Models are
 * built on demand and held until the slot is destroyed, so the pointer to the current one stays
 * valid across type changes.
 */
#include "common/Parameter/EffectParameterModelBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"
#include "common/Parameter/EffectAlgorithmParameterModelBase.h"
#include "common/Parameter/EffectAlgorithms/EffectAlgorithmModels.h"

#include "Catalogue/Tables/EffectTypeTable.h"
#include "Object/Object.h"

namespace Corvane::Common
{
namespace
{
/** An effect type name and the holder of the model that serves it. */
struct AlgorithmName
{
    // Compared in full with the slot's type text, so the spelling must match exactly.
    const char* typeName;
    // An index into algorithmModels, which must stay below numAlgorithmModels; the highest in use
    // is 33 of 34 places.
    int holder;
};

// In lookup order: the V2 of "Orange Phase" shares its model, the vibrato comes before the speaker.
constexpr AlgorithmName algorithmNames[] {
    { "Black Chorus/Flanger", 0 }, { "Black Phase", 1 },           { "TQ-9 Vibrato/Chorus", 3 }, { "TQ-9 Rotary Speaker", 2 },
    { "Decimator", 4 },            { "Early Reflections", 5 },     { "EP Chorus", 6 },           { "Graphic EQ", 7 },
    { "Guitar Amp", 8 },           { "Harmonic Chorus", 9 },       { "L/C/R Delay", 10 },        { "Modern Chorus", 11 },
    { "Modern Compressor", 12 },   { "Modern Phaser", 13 },        { "Multiband Mod. Delay", 14 }, { "Orange Phase", 15 },
    { "Orange Phase V2", 15 },     { "Halcyra", 16 },              { "Parametric EQ", 17 },      { "Quillon Ensemble", 18 },
    { "Red Compressor", 19 },      { "Reverse Delay", 20 },        { "Ring Modulator", 21 },     { "Small Phase", 22 },
    { "Spring Reverb", 23 },       { "Stereo/Cross Delay", 24 },   { "Talking Modulator", 25 },  { "Tape Echo", 26 },
    { "Tremolo", 27 },             { "Vintage Chorus", 28 },       { "Vintage/Custom Wah", 29 }, { "Vintage Distortion", 30 },
    { "Vintage Flanger", 31 },     { "Pellin Wah", 32 },           { "Wave Shaper", 33 },
};

// Kept apart from the lookup table above: a type added there loads no help until its section is
// named here too.
constexpr const char* algorithmHelpSections[] {
    "Black Chorus/Flanger", "Black Phase",      "TQ-9 Vibrato/Chorus", "Decimator",        "Early Reflections",    "EP Chorus",
    "Graphic EQ",           "Guitar Amp",       "Harmonic Chorus",     "L/C/R Delay",      "Modern Chorus",        "Modern Compressor",
    "Modern Phaser",        "Multiband Mod. Delay", "Orange Phase",    "Halcyra",          "Parametric EQ",        "Quillon Ensemble",
    "Red Compressor",       "Reverse Delay",    "Ring Modulator",      "Small Phase",      "Stereo/Cross Delay",   "Talking Modulator",
    "Tape Echo",            "Tremolo",          "Vintage Chorus",      "Vintage/Custom Wah", "Vintage Flanger",    "Pellin Wah",
    "Wave Shaper",
};
} // namespace

EffectParameterModelBase::EffectParameterModelBase (ParameterModelSection* parentSection, const char* slotName, std::int32_t slotKind)
    : ParameterModelSection (parentSection, slotName), kind (slotKind)
{
    // "Type" and "Name" lie beside "Object", not inside it, while "Enable" belongs to the effect
    // object itself.
    addConnections (makeConnectionEntry (this, &enable, "Enable", "Object|Enable"), makeConnectionEntry (this, &type, "Type", "Type"),
                    makeConnectionEntry (this, &effectName, "Name", "Name"));
    setHelpSectionName ("Effect");
}

EffectParameterModelBase::~EffectParameterModelBase()
{
    allowedSources.clear();

    // Resetting in the destructor body destroys the models while the slot's connections, source
    // set and section base still exist. Holders that were never requested are null, and resetting
    // them does nothing.
    for (auto holder = algorithmModels.rbegin(); holder != algorithmModels.rend(); ++holder)
        holder->reset();
}

int EffectParameterModelBase::getDatabaseDataType()
{
    return 12;
}

juce::StringArray EffectParameterModelBase::getSelectionFilters()
{
    return typeNames;
}

juce::String EffectParameterModelBase::getDisplayTypeName()
{
    return "Effect";
}

bool EffectParameterModelBase::supportsSaving()
{
    return true;
}

ParameterConnection* EffectParameterModelBase::getSelectionConnection()
{
    return &effectName;
}

bool EffectParameterModelBase::getTypeAndCategory (juce::String&, juce::String&)
{
    // Both strings are left untouched.
    return false;
}

void EffectParameterModelBase::registerHelpSections()
{
    auto* owner = getContext();

    // The help strings belong to the context, so a section without one loads nothing.
    if (owner == nullptr)
        return;

    auto& help = owner->getHelpStrings();
    help.loadHelpFile ("Effect");

    for (const auto* section : algorithmHelpSections)
        help.loadHelpFile (section);
}

void EffectParameterModelBase::bindObjects (ObjectReference<Object> root, const std::vector<ObjectReference<Object>>& objects,
                                            size_t& index, bool notify)
{
    // The base pass is told not to notify, because the algorithm model is not yet in place. It has
    // to run first, since the type text read below comes from the connection it binds.
    ParameterModelSection::bindObjects (root, objects, index, false);

    if (typedMode)
    {
        Object* algorithmObject = root != nullptr ? root->getChildByName ("Object") : nullptr;

        if (algorithmObject != nullptr)
        {
            const auto typeName = type.getText (false);
            // Removes the previous model before the new one is filed. A type that no model serves
            // therefore leaves the slot without an "Object" subsection.
            subsections.clear();

            // The model is kept while its name matches the type. When the names differ the lookup
            // decides, and it may return the same model, as for two types that share a holder.
            if (currentAlgorithm == nullptr || currentAlgorithm->getAlgorithmName() != typeName)
                currentAlgorithm = algorithmModelFor (typeName);

            if (currentAlgorithm != nullptr)
                addSubsection (currentAlgorithm, "Object");
        }

        // Runs even without an "Object": the current model then stays filed and is rebound to
        // null.
        if (currentAlgorithm != nullptr)
            currentAlgorithm->rebindObjects (algorithmObject);
    }

    // Listeners are called once, after the slot and its algorithm model are both bound.
    if (notify)
        listeners.call ([this] (Listener& l) { l.sectionObjectsChanged (*this); });
}

EffectAlgorithmParameterModelBase* EffectParameterModelBase::algorithmModelFor (const juce::String& typeName)
{
    for (const auto& entry : algorithmNames)
    {
        if (typeName != entry.typeName)
            continue;

        // Types with the same holder share one instance: "Orange Phase" and "Orange Phase V2" both
        // lead to algorithmModels[15], whichever is requested first.
        auto& holder = algorithmModels[(size_t) entry.holder];

        // Built only on first request and then reused, so switching back to an earlier type finds
        // the same model again.
        if (holder == nullptr)
            holder = makeEffectAlgorithmModel (*this, entry.holder);

        return holder.get();
    }

    return nullptr;
}

juce::StringArray EffectParameterModelBase::typeNamesOfKind (std::int32_t slotKind)
{
    getEffectTypeTable();
    const auto& groups = EffectTypeTable::getInstance().groups;
    juce::StringArray names;

    // The kind is used directly as the group index, so delayEffect (2) reads the third group. A
    // negative kind or one past the table gives an empty list.
    if (slotKind < 0 || (size_t) slotKind >= groups.size())
        return names;

    // Names keep the order of the table, and entries that become equal after trimming are not
    // merged.
    for (const auto& entry : groups[(size_t) slotKind])
        names.add (juce::String (trimAllSuffix (entry.name)));

    return names;
}
} // namespace Corvane::Common
