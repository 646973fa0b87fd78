#include "product/Application/SonavexApplicationContext.h"

#include "product/Widgets/SonavexLookAndFeel.h"

#include "API/Client/SonavexClient.h"
#include "Catalogue/Tables/EffectTypeTable.h"
#include "Catalogue/Tables/ObjectTypeTables.h"
#include "Database/SoundDatabase.pb.h"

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
    // The object type stored under the database type; value lanes are told apart by their lane name.
    const auto& tables = ObjectTypeTables::getInstance();
    const bool valueLane = databaseType == ZubiProtocolMessage::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE;
    juce::StringArray names;

    for (const auto& [objectType, info] : tables.typeInfos)
    {
        if (info.dataType != databaseType || (valueLane && (info.additionalType == nullptr || laneName != info.additionalType)))
            continue;

        if (const auto* categories = tables.findCategoryInfo (objectType))
            for (const auto* category : categories->categories)
                names.add (category);

        break;
    }

    return names;
}

CommonPanel::ModulationSources* SonavexApplicationContext::getModulationSources()
{
    return &modulationSources;
}
} // namespace Corvane::Sonavex
