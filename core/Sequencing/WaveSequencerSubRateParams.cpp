#include "Sequencing/WaveSequencerSubRateParams.h"

namespace Corvane
{
WaveSequencerSubRateParams::WaveSequencerSubRateParams() noexcept
{
    reset (nullptr);
    copiedField = 0;
}
} // namespace Corvane
