#pragma once

#include "common/Modulation/ModulationManagerComponent.h"

#include "API/Client/CommonProductClient.h"
#include "Object/ObjectReference.h"

#include <vector>

namespace Corvane
{
class Object;
}

namespace Corvane::Common
{
class PerformanceParameterModel;

/** The modulation manager of the editor page: each tick asks the connected instrument, in one
    animation call, for the modulated values of the routed connections, the wave-sequence lane
    status of every layer and the physics pad's state, and keeps the last good answer. */
class EditorLibrarianModulationManagerComponent : public ModulationManagerComponent
{
public:
    /** The manager of performance's controls inside mainComponent (may be null). */
    EditorLibrarianModulationManagerComponent (PerformanceParameterModel& performance, juce::Component* mainComponent);

    /** Asks the instrument for the connections' values; on failure the connections drop theirs. */
    bool updateAnimationValues (const juce::Array<ParameterConnection*>& connections) override;
    /** One animation call for targets; values gets one control position per target. False, with
        nothing called, without a running connected instrument; false when the answer is not
        RESULT_OK or its counts do not match. */
    bool requestAnimationValues (const std::vector<ObjectReference<Object>>& targets, std::vector<float>& values);

    /** The performance model. */
    PerformanceParameterModel& getPerformanceModel() const noexcept { return performanceModel; }
    /** The number of layers polled. */
    int getNumLayers() const noexcept { return numLayers; }
    /** The physics pad's state from the last good poll. */
    const CommonProduct::CommonProductClient::PhysicsPosition& getPhysicsState() const noexcept { return physicsState; }

private:
    PerformanceParameterModel& performanceModel;
    int numLayers;
    CommonProduct::CommonProductClient::PhysicsPosition physicsState;
};
} // namespace Corvane::Common
