#pragma once

#include "Mixer/MixerSignalSelector.h"

namespace Corvane
{
/** The selector of an audio track's input signal: "None", the mixer's input buses, the
    performance's buses, then the mixer's output buses ("Main Out"). It selects no tracks, so
    track changes leave it alone. */
class InputSignalSelector : public MixerSignalSelector
{
public:
    /** A selector named `parameterName` (not copied) over the mixer of `product` (may be null),
        following `performance` when given; `kind` 1 makes the performance's routing follow it. */
    InputSignalSelector (ProductContext* product, const char* parameterName, Performance* performance, std::int32_t kind,
                         const char* offGroupName);

    /** -1: no track is selected. */
    std::int32_t getSelectedTrackIndex (const Selection&) const override { return -1; }
    /** False. */
    bool isTrackTypeDependent() const override { return false; }
    /** Nothing. */
    void onTracksAdded (std::int32_t, std::int32_t) override {}
    /** Nothing. */
    void onTracksRemoved (std::int32_t, std::int32_t) override {}
    /** Nothing. */
    void onTracksRearranged (const std::vector<std::int32_t>&) override {}
    /** The bus group. */
    BusSourceGroup* getBusSourceGroup() override { return &busGroup; }
    /** 0 for the selector kinds 1 and 3, else -1. */
    std::int32_t getBusRoutingSubIndex() const override { return selectorKind == 1 || selectorKind == 3 ? 0 : -1; }

private:
    std::int32_t selectorKind;
    PhysicalBusSourceGroup inputGroup;
    BusSourceGroup busGroup { *this, 2 };
    PhysicalBusSourceGroup outputGroup;
};
} // namespace Corvane
