#pragma once

#include "common/Application/ApplicationContext.h"
#include "product/Modulation/Sonav8ModulationSources.h"

namespace Corvane::Sonavex
{
/** The product's application context: its look-and-feel with the shared typeface, its client,
    its file types, its sound categories and its table of modulation sources. */
class SonavexApplicationContext : public Common::ApplicationContext
{
public:
    /** Makes the typeface, installs the product look-and-feel, makes the product client (not
        connected) and makes sure the effect-type table exists. */
    SonavexApplicationContext();
    ~SonavexApplicationContext() override;

    /** "sonavex". */
    juce::String getProductName() const override;
    /** The product's fixed UUID. */
    Uuid getApplicationUuid() const override;
    /** "SonavexLogomedium_png". */
    juce::String getLogoResourceName() const override;
    /** The extension of each storable type of the product; "unknown" for the others. */
    juce::String getExtensionForType (const juce::String& typeName, const juce::String& laneName) const override;
    /** The 13 sound extensions and the bundle extension. */
    juce::StringArray getDocumentExtensions() const override;
    /** The document extensions and the backup extension. */
    juce::StringArray getRegisteredExtensions() const override;
    /** "qxbundle". */
    juce::String getBundleExtension() const override;
    /** "qxbackup". */
    juce::String getBackupExtension() const override;
    /** The categories of the object type that the database type (and, for value lanes, the
        lane name) stands for. */
    juce::StringArray getCategoryNames (int databaseType, const juce::String& laneName) const override;
    /** The product's table, made with the context. */
    CommonPanel::ModulationSources* getModulationSources() override;

private:
    Sonav8Panel::Sonav8ModulationSources modulationSources;
};
} // namespace Corvane::Sonavex
