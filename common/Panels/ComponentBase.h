#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

#include <memory>

namespace Corvane::Common
{
class CachedGlyphLabel;

/** An editor panel with a filled background and its title in the top-left corner. */
class ComponentBase : public ComponentWithModulationsBase
{
public:
    /** A panel registered with manager, titled title. */
    ComponentBase (ModulationManagerComponent* manager, const juce::String& title);
    ~ComponentBase() override;

    /** Fills the panel with colour 2 of its own look-and-feel. */
    void paint (juce::Graphics& g) override;
    /** The title row inside the 5-pixel margin, after the title indent. */
    void resized() override;

    /** The x just right of the title text, plus 10: where controls of the title row may start. */
    int getTitleEnd() const;
    /** The title label. */
    CachedGlyphLabel& getTitleLabel() const noexcept { return *titleLabel; }

protected:
    /** Pixels left free before the title: 0, or 22 in front of an enable button. */
    int titleIndent = 0;

private:
    std::unique_ptr<CachedGlyphLabel> titleLabel;
};
} // namespace Corvane::Common
