#pragma once

#include "Products/Common/MainLib/CommonProductMessages.pb.h"

#include <cstdint>

namespace Corvane
{
class Server;
}

namespace Corvane::TestInstrument
{
/** What the test instrument's product service reports of the current performance as it sounds:
    the wave-sequence position of a layer and the physics pad. Both read the engine's state on
    the engine thread, under the server's tree lock. */
class SoundingReport
{
public:
    /** The layers of a performance, 0 to 3. */
    static constexpr std::int32_t numLayers = 4;

    /** The position of the wave sequence that layer (a track of the current performance) sounds,
        as the sequencer's eight report records: six value lanes, the master lane with its
        progress, the timing lane. With several notes sounding, the newest when findNewest, else
        the oldest. Without a sounding sequence every lane reads zero and no step plays (current
        step -1). False, with status untouched, for a layer outside 0 to 3. */
    static bool fillLaneStatus (Server& server, std::int32_t layer, bool findNewest,
                                ZubiProtocolMessage::CommonProduct::GetPatchSequencerLaneStatusResponse& status);

    /** The current performance's pad as it shows while the performance sounds; zeros and off
        otherwise. The result is RESULT_OK either way. */
    static void fillPhysicsPosition (Server& server, ZubiProtocolMessage::CommonProduct::GetOrreryPhysicsPositionResponse& physics);

    /** The animation poll in one visit of the engine thread: per requested layer its lane status
        (the newest note) as `fillLaneStatus` gives it, the modulated values of the requested
        paths, and the pad as `fillPhysicsPosition` gives it; RESULT_OK. False, with response
        cleared, when a layer lies outside 0 to 3. */
    static bool fillAnimationValues (Server& server, const ZubiProtocolMessage::CommonProduct::GetAnimationValuesRequest& request,
                                     ZubiProtocolMessage::CommonProduct::GetAnimationValuesResponse& response);

    /** A touch on the current performance's pad (positions 0 to 1); false when there is no
        performance. Nothing moves while it does not sound. */
    static bool setPhysicsPosition (Server& server, bool pressed, float x, float y, float velocityX, float velocityY);

    /** The path of the current performance. */
    static constexpr const char* performancePath = "|Current Performance|Object";
};
} // namespace Corvane::TestInstrument
