#pragma once

#include "Modulation/ModulationSource.h"

namespace Corvane
{
/** A MIDI controller read as a unipolar (0..1) or bipolar (-1..1) source. Before anything was
    received for the controller it reads the controller's default of the control-change table. */
class ModulationSourceMidiCC : public ModulationSource
{
public:
    /** Makes the source of a controller, named "CC n (+)" or "CC n (+/-)" unless a name is given. */
    ModulationSourceMidiCC (std::int8_t controller, bool bipolar, std::string name = {});

    /** The curve of the controller's value (smoothed for 1, 16 and 17), or its default. */
    Lanes getValue (const ModulationSourceData& data, std::int32_t outputIndex) const override;
    /** Adds that value times `factor` to every lane of `sum`. */
    void addScaledValue (const ModulationSourceData& data, std::int32_t outputIndex, float factor, Lanes& sum) const override;
    /** Whether the channel holds a received value for the controller. */
    bool isActive (const ModulationSourceData& data) const override;
    /** The controller number. */
    std::int8_t getController() const noexcept { return controller; }
    /** Whether the source is bipolar. */
    bool isBipolar() const noexcept { return bipolar; }

private:
    float valueFor (const ModulationSourceData& data) const;

    const std::int8_t controller;
    const bool bipolar;
};

} // namespace Corvane
