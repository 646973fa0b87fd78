/*
 * Polls the connected instrument for modulation values and spreads the answer to the controls, the
 * layers' lane status and the physics state. updateAnimationValues gathers the connections that
 * have an object, lets requestAnimationValues make the call, and then hands out the values by
 * position. An answer is checked before it is used, and a failed poll clears the modulated values
 * of the connections.
 */
#include "common/Modulation/EditorLibrarianModulationManagerComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/PerformanceParameterModel.h"

#include "Object/Object.h"
#include "Products/Common/MainLib/CommonProductMessages.rpcz.h"

namespace Corvane::Common
{
namespace
{
CommonProduct::CommonProductClient::SequencerLaneStatus makeIdleLaneStatus()
{
    CommonProduct::CommonProductClient::SequencerLaneStatus status;

    for (auto& lane : status)
        lane = { 0, -1, -1, -1, -1, -1, -1, 0.0f, 0 };

    return status;
}
} // namespace

EditorLibrarianModulationManagerComponent::EditorLibrarianModulationManagerComponent (PerformanceParameterModel& performance,
                                                                                     juce::Component* main)
    : ModulationManagerComponent (&performance, main),
      performanceModel (performance),
      numLayers (performance.getNumLayers())
{
    // Gives each layer a defined status until the first good poll replaces it.
    for (int layer = 0; layer < numLayers; ++layer)
        setLaneStatus (layer, makeIdleLaneStatus());
}

bool EditorLibrarianModulationManagerComponent::updateAnimationValues (const juce::Array<ParameterConnection*>& connections)
{
    // The two lists grow together, so an index means the same connection in both. With connections
    // A, B and C where B has no object, values[1] belongs to C.
    std::vector<ObjectReference<Object>> targets;
    juce::Array<ParameterConnection*> bound;

    for (auto* connection : connections)
    {
        if (auto target = connection->getObject(); target != nullptr)
        {
            targets.push_back (std::move (target));
            bound.add (connection);
        }
    }

    std::vector<float> values;

    // Targets may be empty: the call is still made, for the lane status and the physics state. On
    // failure all connections are cleared, also those without an object.
    if (! requestAnimationValues (targets, values))
    {
        clearModulatedValues (connections);
        return false;
    }

    for (int i = 0; i < bound.size(); ++i)
        bound.getUnchecked (i)->setModulatedPosition (values[(size_t) i]);

    return true;
}

bool EditorLibrarianModulationManagerComponent::requestAnimationValues (const std::vector<ObjectReference<Object>>& targets,
                                                                        std::vector<float>& values)
{
    auto* context = performanceModel.getContext();
    auto* client = context != nullptr ? dynamic_cast<CommonProduct::CommonProductClient*> (context->getClient()) : nullptr;

    // The null test has to come first, as a missing context or another kind of client gives null
    // here. Returning at this point leaves values untouched, while a later failure leaves it
    // empty.
    if (client == nullptr || client->isDisconnected() || client->getProductService() == nullptr || ! client->isSynthRunning())
        return false;

    namespace Msg = ZubiProtocolMessage::CommonProduct;
    Msg::GetAnimationValuesRequest request;
    values.clear();

    auto& modulated = *request.mutable_modulated_values_and_sources_request();

    // The answer carries no ids that are read here; values are matched to targets by this order
    // alone.
    for (const auto& target : targets)
        modulated.add_object_path()->set_id (target->getId());

    for (int layer = 0; layer < numLayers; ++layer)
        request.add_layer_index (layer);

    Msg::GetAnimationValuesResponse response;

    if (! client->getAnimationValues (request, response))
        return false;

    const auto& answered = response.modulated_values_and_sources();

    // The counts must match exactly, because the caller indexes values by target: three targets
    // with two values would read past the end.
    if (response.result() != ZubiProtocolMessage::RESULT_OK || response.layer_values_size() != numLayers
        || answered.object_value_size() != (int) targets.size())
        return false;

    // A layer with a faulty status fails the poll; the layers before it keep their new status.
    for (int layer = 0; layer < numLayers; ++layer)
    {
        CommonProduct::CommonProductClient::SequencerLaneStatus status;

        if (! CommonProduct::CommonProductClient::fromLaneStatusResponse (response.layer_values (layer).sequence_status(), status))
            return false;

        setLaneStatus (layer, status);
    }

    // Reached only when every layer's status was valid, so after a faulty one values stays empty
    // and the physics state keeps its last good content.
    values.assign (answered.object_value().begin(), answered.object_value().end());
    CommonProduct::CommonProductClient::fromPhysicsPositionResponse (response.orrery_physics(), physicsState);
    return true;
}
} // namespace Corvane::Common
