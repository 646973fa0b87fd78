#pragma once

// The constant tables and process-wide objects that the user interface shares. They are built
// during static initialisation, before the application object exists, and never change.

#include "Catalogue/Tables/ShapeTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <mutex>

namespace Corvane::Common
{
/** Options of the "PerformanceSelection" setting, in item order. */
extern const juce::StringArray performanceSelectionOptions;
/** Options of the "SetListSelection" setting, in item order. */
extern const juce::StringArray setListSelectionOptions;
/** Item texts of the filter's "Filter Type". */
extern const juce::StringArray filterTypeNames;
/** The raw "Filter Type" value of each item of filterTypeNames. */
extern const juce::Array<int> filterTypeValues;
/** The raw value of each item of a threshold's "Below Mode" and "Above Mode". */
extern const juce::Array<int> thresholdModeValues;
/** The instrument's "Type" value of each modulation processor panel type (0 gate … 6 sum). */
extern const juce::Array<int> processorTypeValues;
/** Note values without "Off": the choices of note-length host parameters. */
extern const juce::StringArray noteValueChoices;
/** "Off" followed by the 24 note values. */
extern const juce::StringArray noteValueNames;
/** The eight swing resolutions. */
extern const juce::StringArray swingResolutionNames;
/** Item texts of the librarian's "Scope". */
extern const juce::StringArray librarianScopeNames;
/** The sound-object type of each librarian scope; -1 where a scope stands for no single type. */
extern const juce::Array<int> librarianScopeTypes;

/** Number of entries of soundObjectTypeNames. */
inline constexpr int numSoundObjectTypeNames = 20;
/** Name of each sound-object type number of a database record; index only below 20. */
extern const char* const soundObjectTypeNames[numSoundObjectTypeNames];

/** The 90 characters that names and other metadata of stored sounds may contain. */
extern const juce::String allowedMetadataCharacters;

/** Number of values of each LFO display curve. */
inline constexpr int lfoShapeSize = 130;
/** One LFO display curve; entries 128 and 129 hold the values that interpolation at the end reads. */
using LfoShape = std::array<float, lfoShapeSize>;
/** The rising LFO display curve. */
extern const LfoShape lfoShapeRising;
/** The falling LFO display curve. */
extern const LfoShape lfoShapeFalling;
/** The triangle LFO display curve. */
extern const LfoShape lfoShapeTriangle;

/** The shape-step curves, for the shape selector and the shape-step sliders. */
extern const ShapeTables shapeCurveTables;

/** The highlight colour of buttons and icons. */
extern const juce::Colour accentColour;
/** Plain black. */
extern const juce::Colour colourBlack;
/** The green of active states. */
extern const juce::Colour colourGreen;
/** The colours of the four points of the vector envelope. */
extern const juce::Array<juce::Colour> vectorEnvelopePointColours;
/** The line colour of the vector envelope graphic. */
extern const juce::Colour vectorEnvelopeLineColour;

/** The binding mutex of section trees whose root supplies none. */
std::recursive_mutex& getRootBindingMutex();
/** Guards the count of live application contexts. */
std::recursive_mutex& getContextCountMutex();
/** Guards the installed look-and-feel. */
std::recursive_mutex& getLookAndFeelMutex();
/** Owner of the application's installed look-and-feel (empty until one is installed). */
std::unique_ptr<juce::LookAndFeel>& getInstalledLookAndFeel();

/** Brightens a colour as the look-and-feels do: each of red, green and blue c becomes
    trunc(255 - (255 - c) / (1 + amount)) in single precision, alpha unchanged. */
juce::Colour brightenedColour (juce::Colour colour, float amount);
} // namespace Corvane::Common
