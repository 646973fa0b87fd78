#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
class PerformanceVectorEG;
class VectorEGPerformance;

/** The part of a voice that the vector-envelope pool writes: four outputs and four corner volumes
    for the voice's lane, and the run the voice is assigned to. Every engine voice keeps one
    (`Voice::vectorEG`), pointing at its vector's rows. */
struct VectorEGVoice
{
    /** Four rows of four lanes. */
    using Rows = std::array<std::array<float, 4>, 4>;

    /** The voice's lane in its vector (0..3). */
    std::int32_t lane = 0;
    /** The voice's state; 3 and above is started. */
    std::int32_t state = 0;
    /** The performance the voice plays. */
    VectorEGPerformance* performance = nullptr;
    /** The vector's rows of vector-envelope outputs X+, X-, Y+, Y-. */
    Rows* outputs = nullptr;
    /** The vector's rows of corner volumes X+, X-, Y+, Y-. */
    Rows* cornerVolumes = nullptr;
    /** The run the voice was assigned, or null. */
    PerformanceVectorEG* run = nullptr;
};
} // namespace Corvane
