#pragma once

#include "common/Sequencer/LaneEditComponent.h"
#include "product/Panels/WaveSequenceComponent.h"

namespace Corvane::Sonavex
{
/** The gate lane's panel: the common lane controls only. */
class WaveSequenceComponent::GateLaneEditComponent : public Common::SequencerComponent::LaneEditComponent
{
public:
    using LaneEditComponent::LaneEditComponent;
};
} // namespace Corvane::Sonavex
