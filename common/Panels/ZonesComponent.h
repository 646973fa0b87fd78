#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Panels/ZonesGraphic.h"
#include "common/Widgets/ValueEdit.h"

#include <array>
#include <memory>
#include <vector>

namespace Corvane::Common
{
class PerformanceParameterModel;

/** The ranges of all layers side by side: a zone graphic with one column per layer and a grid of
    value edits, one column per layer, in the rows top, top fade, bottom and bottom fade. */
class ZonesComponent : public ComponentWithModulationsBase
{
public:
    /** A panel titled title for zoneCount layers; axisNames are the scale's bottom, middle and top. */
    ZonesComponent (ModulationManagerComponent* manager, const juce::String& title, int zoneCount, const juce::StringArray& axisNames);
    ~ZonesComponent() override;

    /** Adds one zone's four edits (owned from now on). */
    void addZoneEdits (std::unique_ptr<ValueEdit> bottom, std::unique_ptr<ValueEdit> bottomFade, std::unique_ptr<ValueEdit> top,
                       std::unique_ptr<ValueEdit> topFade);
    /** Hands the graphic every zone's connections. */
    void updateGraphicZones();

    void resized() override;

    /** The number of zones. */
    int getNumZones() const noexcept { return numZones; }
    /** The zone graphic. */
    ZonesGraphic& getGraphic() noexcept { return graphic; }
    /** The title label. */
    juce::Label& getTitle() noexcept { return title; }
    /** Row captions "High", "Fade", "Low", "Fade" by row 0 to 3. */
    juce::Label& getRowCaption (int row) noexcept { return *rowCaptions[(size_t) row]; }
    /** The axis captions from the bottom. */
    juce::Label& getAxisCaption (int index) noexcept { return *axisCaptions[(size_t) index]; }
    /** The letter of a zone under the graphic. */
    juce::Label& getGraphicLetter (int zone) noexcept { return *graphicLetters[(size_t) zone]; }
    /** The letter of a zone over the grid. */
    juce::Label& getGridLetter (int zone) noexcept { return *gridLetters[(size_t) zone]; }
    /** The edit of a zone in row 0 (top), 1 (top fade), 2 (bottom) or 3 (bottom fade). */
    ValueEdit& getEdit (int row, int zone) noexcept;

protected:
    /** Adds the edits of every layer of performance, bound to the layer connections named
        (bottom, bottom fade, top, top fade), then hands them to the graphic. */
    void addLayerZoneEdits (PerformanceParameterModel& performance, const std::array<const char*, 4>& names);

private:
    ModulationManagerComponent* manager;
    int numZones;
    juce::Label title;
    std::vector<std::unique_ptr<juce::Label>> rowCaptions, axisCaptions, graphicLetters, gridLetters;
    std::vector<std::unique_ptr<ValueEdit>> bottoms, bottomFades, tops, topFades;
    ZonesGraphic graphic;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZonesComponent)
};
} // namespace Corvane::Common
