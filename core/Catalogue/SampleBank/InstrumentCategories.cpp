/*
 * Looks up category names in one constant table of C strings, where null marks an unused cell. The
 * name lookups fall back to a "User" text built from the main index, so they return a name for any
 * pair of indices, while the count returns 0 outside the built-in categories.
 */
#include "Catalogue/SampleBank/InstrumentCategories.h"

namespace Corvane
{
namespace
{
using Row = const char* const[InstrumentCategories::maxSubCategories + 1];

// Column 0 holds the main name and sub-category s sits in column s + 1; cells not listed are null.
// Row 1, sub 2 is thus "Drawbar Control".
const Row table[InstrumentCategories::numRows] = {
    { "Keyboard", "A.Piano", "Synth E.Piano", "Real E.Piano", "Clav/Harpsi" },
    { "Organ", "E.Organ", "Pipe Organ", "Drawbar Control" },
    { "Bell/Mallet", "Bell", "Mallet" },
    { "Strings", "Ensemble", "Solo" },
    { "Vocal/Airy", "Vocal", "Airy" },
    { "Brass", "Ensemble", "Solo" },
    { "Woodwind/Reed", "Woodwind", "Reed" },
    { "Guitar/Plucked", "A.Guitar", "E.Guitar", "Plucked" },
    { "Bass/Synth Bass", "Synth Bass", "A.Bass", "E.Bass" },
    { "SlowSynth", "Bright", "Dark", "Sweep" },
    { "FastSynth", "Short Release", "Long Release" },
    { "LeadSynth", "Hard", "Soft" },
    { "MotionSynth", "Motion", "Rhythmic" },
    { "SFX", "Natural", "Synthetic" },
    { "Short Decay/Hit", "Short Decay", "Hit" },
    { "Drums", "Natural Drums", "Dance Drums", "Perc" },
    {},
    {},
};

std::string userCategory (int main) { return "User " + std::to_string (main); }
} // namespace

int InstrumentCategories::getNumSubCategories (int main)
{
    // The cast turns a negative index into a huge one, so one comparison rejects both ends.
    if (unsigned (main) >= unsigned (numMainCategories))
        return 0;
    int count = 0;
    // The bound is tested first, as a full row has no null to stop at.
    while (count < maxSubCategories && table[main][count + 1] != nullptr)
        ++count;
    return count;
}

std::string InstrumentCategories::getMainCategoryName (int main)
{
    if (main >= 0 && main < numRows && table[main][0] != nullptr)
        return table[main][0];
    return userCategory (main);
}

std::string InstrumentCategories::getSubCategoryName (int main, int sub)
{
    if (main >= 0 && main < numRows && sub >= 0 && sub < maxSubCategories && table[main][sub + 1] != nullptr)
        return table[main][sub + 1];
    return userCategory (main);
}
} // namespace Corvane
