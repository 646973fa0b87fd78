#include "SoundingReport.h"

#include "Engine/WaveSequencerStatePool.h"
#include "Object/EngineBase.h"
#include "Object/RecursiveSharedMutex.h"
#include "Object/SynchronousCallQueue.h"
#include "Performance/Performance.h"
#include "Performance/ProgramPatchBase.h"
#include "Sequencing/VeskWaveSequencer.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "Voice/Voice.h"

#include <array>
#include <cstring>
#include <functional>

namespace Corvane::TestInstrument
{
namespace cp = ZubiProtocolMessage::CommonProduct;

namespace
{
using Records = std::array<RhythmicStepGenerator::PositionRecord, 8>;

constexpr std::size_t numValueLanes = 6;
constexpr std::size_t masterRecord = 6;
constexpr std::size_t timingRecord = 7;

/** A layer's report as the engine left it. */
struct LayerReport
{
    Records records {};
    bool sounding = false;
};

/** Runs visit on the engine thread (directly while no engine periods run) with the current
    performance, or null, under the tree lock. */
void visitEngine (Server& server, const std::function<void (Context*, Performance*)>& visit)
{
    RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());
    auto* context = dynamic_cast<Context*> (&server.getContext());
    auto* performance = dynamic_cast<Performance*> (server.lookUpObjectByPath (SoundingReport::performancePath));
    server.getContext().getSynchronousCallQueue().callOnEngine ([&] { visit (context, performance); });
}

/** The voice of a running block that plays its current step, or its first voice. */
Voice* findPlayingVoice (const WaveSequencerSubRateParams& block)
{
    if (auto* active = block.voicePair.getActive())
        return active;
    return block.voicePair.voices[0];
}

/** Engine thread: the report of the first (or last) running wave sequence of the performance's
    slot whose voice plays on the layer's track. */
LayerReport readLayer (Context* context, Performance* performance, std::int32_t layer, bool fromEnd)
{
    LayerReport report;
    const auto* track = performance != nullptr ? performance->getTrackAt (layer) : nullptr;
    const auto slot = performance != nullptr ? performance->getEngineSlot() : -1;
    if (context == nullptr || track == nullptr || slot < 0)
        return report;

    const auto& active = context->getWaveSequencerStatePool().getActive (slot);
    const auto count = active.size();

    for (std::size_t n = 0; n < count; ++n)
    {
        auto* block = active[fromEnd ? count - 1 - n : n];
        if (block == nullptr || block->state != WaveSequencerSubRateParams::running || block->owner == nullptr)
            continue;

        auto* voice = findPlayingVoice (*block);
        auto* patch = voice != nullptr ? voice->getPatch() : nullptr;
        if (patch == nullptr || patch->getTrack() != track)
            continue;

        block->owner->getPositionReport (report.records, &voice->getVoiceVector(), voice->getLane(), *block);
        report.sounding = true;
        break;
    }
    return report;
}

/** Engine thread: the pad of the performance's slot while it sounds. */
OrreryPhysics::PadState readPad (Performance* performance)
{
    if (performance == nullptr)
        return {};
    const auto slot = performance->getEngineSlot();
    if (slot < 0 || performance->getTransitionState() == HvtStateMachine::idle)
        return {};
    return OrreryPhysics::readPadState (performance->getPadBlock (slot));
}

void fillLane (cp::GetPatchSequencerLaneStatusResponse::LaneStatus& lane, const RhythmicStepGenerator::PositionRecord& record, bool sounding)
{
    lane.set_num_steps (record[0]);
    lane.set_current_step (sounding ? record[1] : -1);
    lane.set_current_seq_control_step (record[2]);
    lane.set_start_step (record[3]);
    lane.set_end_step (record[4]);
    lane.set_loop_start_step (record[5]);
    lane.set_loop_end_step (record[6]);
}

void toLaneStatus (const LayerReport& report, cp::GetPatchSequencerLaneStatusResponse& status)
{
    status.Clear();
    status.set_result (ZubiProtocolMessage::RESULT_OK);
    for (std::size_t i = 0; i < numValueLanes; ++i)
        fillLane (*status.add_value_lane_status(), report.records[i], report.sounding);
    fillLane (*status.mutable_master_lane_status(), report.records[masterRecord], report.sounding);
    fillLane (*status.mutable_timing_lane_status(), report.records[timingRecord], report.sounding);

    float progress = 0.0f;
    std::memcpy (&progress, &report.records[masterRecord][7], sizeof (progress));
    status.set_master_duration_percent_complete (progress);
}

void toPhysics (const OrreryPhysics::PadState& pad, cp::GetOrreryPhysicsPositionResponse& physics)
{
    physics.Clear();
    physics.set_result (ZubiProtocolMessage::RESULT_OK);
    physics.set_position_x (pad.positionX);
    physics.set_position_y (pad.positionY);
    physics.set_gravity_point_position_x (pad.gravityPointX);
    physics.set_gravity_point_position_y (pad.gravityPointY);
    physics.set_inverse_gravity_point_strength (pad.inverseGravityStrength);
    physics.set_physics_enabled (pad.physicsEnabled);
}

bool isLayer (std::int32_t layer) noexcept
{
    return layer >= 0 && layer < SoundingReport::numLayers;
}
} // namespace

bool SoundingReport::fillLaneStatus (Server& server, std::int32_t layer, bool findNewest, cp::GetPatchSequencerLaneStatusResponse& status)
{
    if (! isLayer (layer))
        return false;

    LayerReport report;
    visitEngine (server, [&] (Context* context, Performance* performance) { report = readLayer (context, performance, layer, findNewest); });
    toLaneStatus (report, status);
    return true;
}

void SoundingReport::fillPhysicsPosition (Server& server, cp::GetOrreryPhysicsPositionResponse& physics)
{
    OrreryPhysics::PadState pad;
    visitEngine (server, [&] (Context*, Performance* performance) { pad = readPad (performance); });
    toPhysics (pad, physics);
}

bool SoundingReport::fillAnimationValues (Server& server, const cp::GetAnimationValuesRequest& request, cp::GetAnimationValuesResponse& response)
{
    response.Clear();
    for (const auto layer : request.layer_index())
        if (! isLayer (layer))
            return false;

    std::vector<LayerReport> layers (static_cast<std::size_t> (request.layer_index_size()));
    OrreryPhysics::PadState pad;
    auto& values = *response.mutable_modulated_values_and_sources();
    auto* engine = server.getContext().getEngine();
    const bool engineRuns = engine != nullptr && ! engine->isStopping();

    visitEngine (server, [&] (Context* context, Performance* performance)
    {
        for (int i = 0; i < request.layer_index_size(); ++i)
            layers[static_cast<std::size_t> (i)] = readLayer (context, performance, request.layer_index (i), true);
        // Without an engine no parameter is modulated, and no value is given.
        if (engineRuns)
            server.collectModulatedValues (request.modulated_values_and_sources_request(), values);
        pad = readPad (performance);
    });

    for (const auto& layer : layers)
        toLaneStatus (layer, *response.add_layer_values()->mutable_sequence_status());
    values.set_result (ZubiProtocolMessage::RESULT_OK);
    toPhysics (pad, *response.mutable_orrery_physics());
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    return true;
}

bool SoundingReport::setPhysicsPosition (Server& server, bool pressed, float x, float y, float velocityX, float velocityY)
{
    RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());
    auto* performance = dynamic_cast<Performance*> (server.lookUpObjectByPath (performancePath));
    if (performance == nullptr)
        return false;
    performance->setPhysicsPadPosition (pressed, x, y, velocityX, velocityY);
    return true;
}
} // namespace Corvane::TestInstrument
