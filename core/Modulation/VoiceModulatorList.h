#pragma once

#include "Modulation/DynamicModulatorListBase.h"
#include "Modulation/DynamicVoiceModulator.h"

namespace Corvane
{
/** The modulator list of a voice model: holders with one value per voice, whose blocks the voice
    vectors keep by list position. The voice engine drives the holders. */
class VoiceModulatorList : public DynamicModulatorListBase
{
public:
    using DynamicModulatorListBase::DynamicModulatorListBase;

    /** A voice holder. */
    DynamicModulator* createHolder (std::int32_t index) override;
    /** The voice holder at a position, or null. */
    DynamicVoiceModulator* getVoiceHolder (std::int32_t position) const;

    /** Moves the selectors and tells the holders their new positions. */
    void childrenAdded (std::int32_t index, std::int32_t count) override;
    /** Moves the selectors and tells the holders their new positions. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override;
    /** Moves the selectors and tells the holders their new positions. */
    void childrenRearranged (const std::vector<std::int32_t>& newOrder) override;

private:
    void updatePositionsFrom (std::int32_t index);
};
} // namespace Corvane
