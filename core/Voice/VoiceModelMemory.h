#pragma once

#include "Voice/SoundingVoiceVector.h"

#include <cstdint>

namespace Corvane
{
struct PatchRequest;

/** The voice-model memory a voice vector gets at engine start, large enough for the most
    demanding registered model, the binding of a vector to its patch's model, and the estimate of
    what starting a patch request costs. */
class VoiceModelMemory
{
public:
    /** Reserves the vector's per-voice block: the manager's largest voice size to 16 bytes. */
    static void reserveVoiceVectorMemory (SoundingVoiceVector& vector);
    /** Reserves the vector's third block: the manager's largest third size to 16 bytes. */
    static void reserveThirdVoiceMemory (SoundingVoiceVector& vector);
    /** Lets the model of the vector's patch create its state for the vector in the binding's
        block; throws std::out_of_range for a model index outside the manager's list. */
    static void bindVoiceModel (SoundingVoiceVector::VoiceModelBinding& binding, SoundingVoiceVector& vector);
    /** The cycles of starting the request: its records' costs plus, for the lanes the patch's
        free-lane figure does not cover, a vector cost per four voices; those vectors are stored
        as the request's need and added to `newVectors`. */
    static std::int32_t estimateStartCost (PatchRequest& request, std::int32_t& newVectors);
};
} // namespace Corvane
