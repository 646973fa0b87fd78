#include "Sequencing/WaveSequencerSubRateParams.h"

namespace Corvane
{
WaveSequencerSubRateParams::WaveSequencerSubRateParams() noexcept
{
    reset();
}
} // namespace Corvane
