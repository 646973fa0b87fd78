#pragma once

namespace Corvane
{
class MultiSampleLumbrel;

/** Where a legacy bank records each multisample whose image arrives (the sound database). */
class LegacyMultiSampleRecorder
{
public:
    virtual ~LegacyMultiSampleRecorder() = default;

    /** Writes or updates the multisample's record; false when it could not be written. */
    virtual bool recordMultiSample (const MultiSampleLumbrel& multiSample) = 0;
};
} // namespace Corvane
