#include "product/Application/SonavexApplicationContext.h"

#include "product/Widgets/SonavexLookAndFeel.h"

#include "API/Client/SonavexClient.h"
#include "Catalogue/Tables/EffectTypeTable.h"
#include "Catalogue/Tables/ObjectTypeTables.h"

namespace Corvane::Sonavex
{
namespace
{
struct TypeExtension
{
    const char* typeName;
    const char* laneName;
    const char* extension;
};

// Lane names count only for the value lanes.
const TypeExtension typeExtensions[] = {
    { "Performance", nullptr, "qxperf" },
    { "Program", nullptr, "qxprog" },
    { "Scale", nullptr, "qxscale" },
    { "SoundList", nullptr, "qxsetlist" },
    { "Effect", nullptr, "qxeffect" },
    { "WaveSequencer", nullptr, "qxwaveseq" },
    { "RhythmicStepGeneratorMasterControl", nullptr, "qxmasterln" },
    { "TimingLane", nullptr, "qxtimingln" },
    { "RhythmicStepGeneratorLane", "Sample Lane", "qxsampleln" },
    { "RhythmicStepGeneratorLane", "Pitch Lane", "qxpitchln" },
    { "RhythmicStepGeneratorLane", "Gate Lane", "qxgateln" },
    { "RhythmicStepGeneratorLane", "Shape Lane", "qxshapeln" },
    { "RhythmicStepGeneratorLane", "Step Seq Lane", "qxstepseqln" },
};

// Object-type index of each database type; value lanes (15) go by lane name.
const std::pair<int, int> databaseTypeObjectTypes[] = { { 2, 6 }, { 4, 3 }, { 5, 2 }, { 8, 5 }, { 9, 12 },
                                                         { 12, 4 }, { 13, 7 }, { 14, 8 }, { 16, 0 } };
const std::pair<const char*, int> laneObjectTypes[] = { { "Sample Lane", 13 }, { "Pitch Lane", 9 }, { "Shape Lane", 10 },
                                                        { "Gate Lane", 14 }, { "Step Seq Lane", 11 } };
} // namespace

SonavexApplicationContext::SonavexApplicationContext()
{
    const auto typeface = Common::getRobotoTypeface();
    installLookAndFeel (std::make_unique<SonavexLookAndFeel>(), typeface);
    setClient (std::make_unique<Sonav8::SonavexClient>());
    getEffectTypeTable();
}

SonavexApplicationContext::~SonavexApplicationContext() = default;

juce::String SonavexApplicationContext::getProductName() const
{
    return "sonavex";
}

Uuid SonavexApplicationContext::getApplicationUuid() const
{
    return Uuid::parseOrNull ("b8e3f0a4-6c2d-4e71-9a5b-0f4c2e8d7a16");
}

juce::String SonavexApplicationContext::getLogoResourceName() const
{
    return "SonavexLogomedium_png";
}

juce::String SonavexApplicationContext::getExtensionForType (const juce::String& typeName, const juce::String& laneName) const
{
    for (const auto& entry : typeExtensions)
        if (typeName == entry.typeName && (entry.laneName == nullptr || laneName == entry.laneName))
            return entry.extension;

    return "unknown";
}

juce::StringArray SonavexApplicationContext::getDocumentExtensions() const
{
    juce::StringArray extensions;

    for (const auto& entry : typeExtensions)
        extensions.add (entry.extension);

    extensions.add (getBundleExtension());
    return extensions;
}

juce::StringArray SonavexApplicationContext::getRegisteredExtensions() const
{
    auto extensions = getDocumentExtensions();
    extensions.add (getBackupExtension());
    return extensions;
}

juce::String SonavexApplicationContext::getBundleExtension() const
{
    return "qxbundle";
}

juce::String SonavexApplicationContext::getBackupExtension() const
{
    return "qxbackup";
}

juce::StringArray SonavexApplicationContext::getCategoryNames (int databaseType, const juce::String& laneName) const
{
    int objectType = -1;

    if (databaseType == 15)
    {
        for (const auto& [name, type] : laneObjectTypes)
            if (laneName == name)
                objectType = type;
    }
    else
    {
        for (const auto& [code, type] : databaseTypeObjectTypes)
            if (databaseType == code)
                objectType = type;
    }

    juce::StringArray names;

    if (objectType < 0)
        return names;

    if (const auto* info = ObjectTypeTables::getInstance().findCategoryInfo (objectType))
        for (const auto* category : info->categories)
            names.add (category);

    return names;
}

CommonPanel::ModulationSources* SonavexApplicationContext::getModulationSources()
{
    return &modulationSources;
}
} // namespace Corvane::Sonavex
