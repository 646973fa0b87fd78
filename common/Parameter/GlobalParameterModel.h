#pragma once

#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of the instrument's system preferences.
    Stand-in: the settings' connections and the global scale section come later. */
class GlobalParameterModel : public ParameterModelSection
{
public:
    /** The section "Global" below parent, for the product productName. */
    GlobalParameterModel (ParameterModelSection* parent, const juce::String& productName);

    /** The product's name the set-list paths start with. */
    const juce::String& getProductName() const noexcept { return productName; }

private:
    juce::String productName;
};
} // namespace Corvane::Common
