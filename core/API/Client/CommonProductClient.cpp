/*
 * Wraps the instrument's product service in blocking calls and keeps track of the long operations
 * that hold the instrument's activity off. The layer, pad, EQ and sample-bank methods fill a
 * request, run it through callBlocking, and use the reply only when the call came back and the
 * reply says RESULT_OK. They go through one stub, which createProductStubs builds on the
 * connection's channel and destroyProductStubs deletes. The bracket methods share a list guarded
 * by activityMutex and turn its changes into pop-up and PreventActivity requests. Randomizing
 * first translates a target code into a scope and an index, then sends them.
 */
#include "API/Client/CommonProductClient.h"

#include "API/Client/BlockingCall.h"

#include "Products/Common/MainLib/CommonProductMessages.rpcz.h"

#include <algorithm>


namespace Corvane::CommonProduct
{
namespace
{
namespace Msg = ZubiProtocolMessage::CommonProduct;

// Copies the seven fields that a lane message carries. The master percentage belongs to the whole
// response, so fromLaneStatusResponse sets it separately.
void copyLane (const Msg::GetPatchSequencerLaneStatusResponse::LaneStatus& from, CommonProductClient::LaneStatus& to)
{
    to.numSteps = from.num_steps();
    to.currentStep = from.current_step();
    to.currentSequenceControlStep = from.current_seq_control_step();
    to.startStep = from.start_step();
    to.endStep = from.end_step();
    to.loopStartStep = from.loop_start_step();
    to.loopEndStep = from.loop_end_step();
}

std::string uuidBytes (const Uuid& uuid)
{
    // The length is given explicitly, because a UUID may contain zero bytes that would otherwise
    // end the string early.
    return { reinterpret_cast<const char*> (uuid.getBytes().data()), uuid.getBytes().size() };
}
} // namespace

CommonProductClient::CommonProductClient() = default;

CommonProductClient::~CommonProductClient()
{
    // Must happen in this destructor: once the base destructor runs, a virtual call to
    // destroyProductStubs no longer reaches this class.
    shutDown();
    productService.reset();
}

void CommonProductClient::createProductStubs()
{
    // With false the rpcz stub does not own the channel, so the channel has to outlive every use
    // of the stub.
    productService = std::make_unique<Msg::ProductService_Stub> (getRequestChannel(), false);
}

void CommonProductClient::destroyProductStubs()
{
    productService.reset();
}

// Codes 6 to 9 share the effect scope and differ in the index, which is the code minus 6: code 8
// gives index 2. Codes without a case, such as 0 or 13, select the whole performance. The numbers
// are protocol enum values held as plain integers, which sendRandomize casts back.
std::pair<std::int32_t, std::int32_t> CommonProductClient::getRandomizeScope (std::uint32_t targetCode) const
{
    using Request = Msg::RandomizeRequest;

    switch (targetCode)
    {
        case 1: return { Request::SCOPE_PROGRAM_SELECT, 0 };
        case 2: return { Request::SCOPE_PROGRAM_SELECT_AND_EFFECTS, 0 };
        case 3: return { Request::SCOPE_PERFORMANCE_MOD_KNOBS, 0 };
        case 4: return { Request::SCOPE_ARPEGGIATOR, 0 };
        case 5: return { Request::SCOPE_ALL_EFFECTS, 0 };
        case 6: return { Request::SCOPE_EFFECT, 0 };
        case 7: return { Request::SCOPE_EFFECT, 1 };
        case 8: return { Request::SCOPE_EFFECT, 2 };
        // "Reverb" is the performance's reverb, never the whole performance.
        case 9: return { Request::SCOPE_EFFECT, 3 };
        case 10: return { Request::SCOPE_FILTER, 0 };
        case 11: return { Request::SCOPE_PITCH, 0 };
        case 12: return { Request::SCOPE_AMP, 0 };
        default: return { Request::SCOPE_PERFORMANCE, 0 };
    }
}

void CommonProductClient::showPopupMessage (const std::string& text, std::int32_t timeMs)
{
    // Checked before any message is built, so a call without a connection costs nothing and leaves
    // no trace for the caller.
    if (isDisconnected())
        return;

    Msg::ShowPopupMessageRequest request;
    request.set_text (text);
    request.set_time_ms (timeMs);
    Msg::ShowPopupMessageResponse response;
    callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.ShowPopupMessage (request, &response, deadline); });
}

void CommonProductClient::preventActivity (bool prevent, bool alsoStealVoices)
{
    if (isDisconnected())
        return;

    Msg::PreventActivityRequest request;
    request.set_prevent (prevent);
    request.set_also_steal_voices (alsoStealVoices);
    Msg::PreventActivityResponse response;
    callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.PreventActivity (request, &response, deadline); });
}

std::uint64_t CommonProductClient::openActivityBracket (const std::string& popupText, bool stealVoices)
{
    // showPopupMessage and preventActivity do not take this mutex themselves. They must stay that
    // way, because std::mutex cannot be locked twice by one thread.
    const std::lock_guard lock (activityMutex);

    if (isDisconnected())
        return 0;

    // True when a bracket that is already open asked for voice stealing, in which case the
    // instrument need not be asked again.
    bool stealing = false;
    for (const auto& open : openBrackets)
        stealing = stealing || open.stealVoices;

    if (! popupText.empty())
        showPopupMessage (popupText, -1);

    // A request goes out for the first bracket, or when stealing is newly needed. Opening A
    // without stealing sends (true, false), then B with stealing sends (true, true), and a further
    // C sends nothing whether it steals or not.
    if (openBrackets.empty() || (stealVoices && ! stealing))
        preventActivity (true, stealVoices);

    // Numbering starts at 1 and resetActivity does not restart it. So 0 stays free to mean "not
    // opened", and a number kept from before a reset matches no later bracket.
    const auto number = nextBracketNumber++;
    openBrackets.push_back ({ number, popupText, stealVoices });
    return number;
}

void CommonProductClient::closeActivityBracket (std::uint64_t bracket)
{
    const std::lock_guard lock (activityMutex);

    const auto found = std::find_if (openBrackets.begin(), openBrackets.end(), [bracket] (const auto& open) { return open.number == bracket; });

    if (found == openBrackets.end())
        return;

    // Read before the erase, which invalidates the iterator.
    const bool hadPopup = ! found->popupText.empty();
    // The bracket leaves the list even when the connection is gone, so the count of open brackets
    // stays right without any request being sent.
    openBrackets.erase (found);

    if (isDisconnected())
        return;

    if (openBrackets.empty())
    {
        // An empty text takes the pop-up away. It is sent only if this bracket had a text, since
        // an earlier close has already dealt with the others.
        if (hadPopup)
            showPopupMessage ({}, -1);

        preventActivity (false, false);
        return;
    }

    // A bracket without a text never changed the display, so closing it leaves the shown text
    // alone.
    if (hadPopup)
    {
        // Brackets are appended in opening order, so the last non-empty text found is the newest.
        // With "Copy", an empty text and "Check" open, closing the third shows "Copy" again. If no
        // open bracket has a text, the string stays empty and clears the display.
        std::string shown;
        for (const auto& open : openBrackets)
            if (! open.popupText.empty())
                shown = open.popupText;

        showPopupMessage (shown, -1);
    }
}

void CommonProductClient::resetActivity()
{
    const std::lock_guard lock (activityMutex);
    // The list is emptied first and regardless of the connection; the two requests below return at
    // once when there is none.
    openBrackets.clear();
    preventActivity (false, true);
    showPopupMessage ({}, -1);
}

std::size_t CommonProductClient::getNumOpenActivityBrackets() const
{
    const std::lock_guard lock (activityMutex);
    return openBrackets.size();
}

void CommonProductClient::reboot()
{
    Msg::RebootRequest request;
    Msg::RebootResponse response;
    // Neither the outcome of the call nor the reply is passed on, so a caller cannot tell from
    // here whether the restart was accepted.
    callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.Reboot (request, &response, deadline); });
}

bool CommonProductClient::selectLayer (std::int32_t layerIndex)
{
    Msg::SelectLayerRequest request;
    request.set_layer_index (layerIndex);
    Msg::SelectLayerResponse response;
    // The left side runs first, so the result field is read only after a call that came back. The
    // other methods that answer a bool from one expression rely on the same order.
    return callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.SelectLayer (request, &response, deadline); }) && response.result() == ZubiProtocolMessage::RESULT_OK;
}

bool CommonProductClient::getSelectedLayer (std::int32_t& layerIndex)
{
    Msg::GetSelectedLayerRequest request;
    Msg::GetSelectedLayerResponse response;

    // On failure the method leaves here before the assignment, so the caller's layerIndex keeps
    // its old value.
    if (! callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.GetSelectedLayer (request, &response, deadline); }) || response.result() != ZubiProtocolMessage::RESULT_OK)
        return false;

    layerIndex = response.layer_index();
    return true;
}

std::int32_t CommonProductClient::getUserSampleBankMemory()
{
    Msg::GetUserSampleBankMemoryRequest request;
    Msg::GetUserSampleBankMemoryResponse response;

    // A returned 0 can therefore mean a failed call as well as no free memory.
    if (! callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.GetUserSampleBankMemory (request, &response, deadline); }) || response.result() != ZubiProtocolMessage::RESULT_OK)
        return 0;

    return response.memory_bytes();
}

bool CommonProductClient::setOrreryPhysicsPosition (bool padPressed, float x, float y, float velocityX, float velocityY)
{
    Msg::SetOrreryPhysicsPositionRequest request;
    request.set_pad_pressed (padPressed);
    request.set_position_x (x);
    request.set_position_y (y);
    request.set_velocity_x (velocityX);
    request.set_velocity_y (velocityY);
    Msg::SetOrreryPhysicsPositionResponse response;
    return callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.SetOrreryPhysicsPosition (request, &response, deadline); }) && response.result() == ZubiProtocolMessage::RESULT_OK;
}

bool CommonProductClient::getOrreryPhysicsPosition (PhysicsPosition& position)
{
    Msg::GetOrreryPhysicsPositionRequest request;
    Msg::GetOrreryPhysicsPositionResponse response;

    if (! callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.GetOrreryPhysicsPosition (request, &response, deadline); }) || response.result() != ZubiProtocolMessage::RESULT_OK)
        return false;

    fromPhysicsPositionResponse (response, position);
    return true;
}

bool CommonProductClient::getPatchSequencerLaneStatus (SequencerLaneStatus& status, std::int32_t layerIndex, bool findNewest)
{
    Msg::GetPatchSequencerLaneStatusRequest request;
    request.set_layer_index (layerIndex);
    request.set_find_newest (findNewest);
    Msg::GetPatchSequencerLaneStatusResponse response;

    // Three conditions in order: the call came back, the instrument accepted it, and the reply has
    // the expected lanes. The conversion comes last, so status is untouched when an earlier
    // condition fails.
    return callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.GetPatchSequencerLaneStatus (request, &response, deadline); })
        && response.result() == ZubiProtocolMessage::RESULT_OK && fromLaneStatusResponse (response, status);
}

bool CommonProductClient::getAnimationValues (const Msg::GetAnimationValuesRequest& request, Msg::GetAnimationValuesResponse& response)
{
    // The reply's own result field is not examined here, so the caller has to check it before
    // using the values.
    return callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.GetAnimationValues (request, &response, deadline); });
}

bool CommonProductClient::getMasterEqCoefficients (MasterEqCoefficients& coefficients)
{
    Msg::GetMasterEQCoeffsRequest request;
    Msg::GetMasterEQCoeffsResponse response;

    // The band count is tested before the loop because a protobuf repeated field must not be
    // indexed past its size. Bands after the fourth are ignored, and on failure the caller's
    // coefficients stay as they were.
    if (! callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.GetMasterEQCoeffs (request, &response, deadline); }) || response.result() != ZubiProtocolMessage::RESULT_OK
        || response.band_size() < 4)
        return false;

    for (int i = 0; i < 4; ++i)
    {
        const auto& band = response.band (i);
        coefficients[static_cast<std::size_t> (i)] = { band.b0(), band.b1(), band.b2(), band.a1(), band.a2() };
    }

    return true;
}

bool CommonProductClient::resetUserSampleBank (const Uuid& bank)
{
    Msg::ResetUserSampleBankRequest request;
    request.set_bank_uuid (uuidBytes (bank));
    Msg::ResetUserSampleBankResponse response;
    return callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.ResetUserSampleBank (request, &response, deadline); })
        && response.result() == ZubiProtocolMessage::RESULT_OK;
}

bool CommonProductClient::installUserSampleBank (const Uuid& bank)
{
    Msg::InstallUserSampleBankRequest request;
    request.set_bank_uuid (uuidBytes (bank));
    Msg::InstallUserSampleBankResponse response;
    // Uses the install deadline in place of the default one, so the calling thread can be held
    // here for up to 3,600,000 ms.
    return callBlocking (productService.get(), installDeadlineMs, [&] (auto& stub, auto deadline) { stub.InstallUserSampleBank (request, &response, deadline); })
        && response.result() == ZubiProtocolMessage::RESULT_OK;
}

bool CommonProductClient::sendRandomize (std::int32_t layerIndex, std::int32_t scope, std::int32_t scopeIndex, float fxModKnobValuesScalePercent,
                                         float modulationIntensitiesScalePercent, bool randomizeFxEnables, float speedScalePercent)
{
    Msg::RandomizeRequest request;
    request.set_layer_index (layerIndex);
    // The cast does not check its input, so scope must be a number of the Scope enum, as
    // getRandomizeScope supplies.
    request.set_scope (static_cast<Msg::RandomizeRequest::Scope> (scope));
    request.set_scope_index (scopeIndex);
    request.set_fx_mod_knob_values_scale_percent (fxModKnobValuesScalePercent);
    request.set_modulation_intensities_scale_percent (modulationIntensitiesScalePercent);
    request.set_randomize_fx_enables (randomizeFxEnables);
    request.set_speed_scale_percent (speedScalePercent);
    Msg::RandomizeResponse response;
    return callBlocking (productService.get(), getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.Randomize (request, &response, deadline); }) && response.result() == ZubiProtocolMessage::RESULT_OK;
}

void CommonProductClient::randomize (std::uint32_t targetCode, std::int32_t layerIndex, float fxModKnobValuesScalePercent,
                                     float modulationIntensitiesScalePercent, bool randomizeFxEnables, float speedScalePercent,
                                     std::function<void()> completion)
{
    // The lookup is virtual, so a derived client can map the same codes to other scopes without
    // replacing this method.
    const auto [scope, scopeIndex] = getRandomizeScope (targetCode);
    sendRandomize (layerIndex, scope, scopeIndex, fxModKnobValuesScalePercent, modulationIntensitiesScalePercent,
                   randomizeFxEnables, speedScalePercent);

    // Calling an empty std::function would throw, hence the test.
    if (completion)
        completion();
}

bool CommonProductClient::fromLaneStatusResponse (const Msg::GetPatchSequencerLaneStatusResponse& response, SequencerLaneStatus& status)
{
    // Tested before anything is written, so a reply with, say, five value lanes leaves status
    // unchanged.
    if (response.value_lane_status_size() != 6)
        return false;

    for (int i = 0; i < 6; ++i)
        copyLane (response.value_lane_status (i), status[static_cast<std::size_t> (i)]);

    // The fixed order of the array: value lanes at 0 to 5, master at 6, timing at 7. Readers of
    // SequencerLaneStatus depend on these positions.
    copyLane (response.master_lane_status(), status[6]);
    copyLane (response.timing_lane_status(), status[7]);
    status[6].masterDurationPercentComplete = response.master_duration_percent_complete();
    return true;
}

// Needs no connection, so it can convert a response that was obtained in any way.
void CommonProductClient::fromPhysicsPositionResponse (const Msg::GetOrreryPhysicsPositionResponse& response, PhysicsPosition& position)
{
    position.physicsEnabled = response.physics_enabled();
    position.positionX = response.position_x();
    position.positionY = response.position_y();
    position.gravityPointX = response.gravity_point_position_x();
    position.gravityPointY = response.gravity_point_position_y();
    position.inverseGravityPointStrength = response.inverse_gravity_point_strength();
}
} // namespace Corvane::CommonProduct
