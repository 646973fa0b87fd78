#pragma once

namespace Corvane
{
class SampleBase;

/** A key range of a multisample and the sample it plays. */
class MultiSampleKeyZoneBase
{
public:
    MultiSampleKeyZoneBase() = default;
    virtual ~MultiSampleKeyZoneBase() = default;

    /** Tuning in tenths of a cent. */
    virtual int getTune() const = 0;
    /** The key at which the sample plays at its recorded pitch. */
    virtual int getRootKey() const = 0;
    /** The lowest key. */
    virtual int getBottomKey() const = 0;
    /** The highest key. */
    virtual int getTopKey() const = 0;
    /** Whether the played key leaves the pitch alone. */
    virtual bool isFixedPitch() const = 0;
    /** The level offsets of the two output channels (1.0 = +100 %). */
    virtual void getLevelOffsets (float& first, float& second) const = 0;
    /** Level parameter 0 to 6 (0 otherwise). */
    virtual int getLevelParameter (int parameter) const = 0;
    /** The channel choice: 0 as recorded, 1 left, 2 right. */
    virtual int getChannelSelect() const = 0;
    /** Whether the zone carries level parameters. */
    virtual bool hasLevelParameters() const = 0;

    /** The sample the zone plays; null when its reference is out of range. */
    SampleBase* getSample() const noexcept { return sample; }

protected:
    SampleBase* sample = nullptr; ///< not owned
};
} // namespace Corvane
