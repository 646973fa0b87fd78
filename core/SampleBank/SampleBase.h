#pragma once

#include <cstdint>

namespace Corvane
{
class SampleDataSourceBase;

/** A sample: start points, loop, end and options over a data source of its own or of another sample. */
class SampleBase
{
public:
    /** Start offset kinds: 0 normal, 1 to 6 additional, 7 legato, 8 loop only. */
    static constexpr int numStartSelectors = 9;

    SampleBase() = default;
    virtual ~SampleBase() = default;

    /** Whether it plays another sample's data. */
    virtual bool isLinked() const = 0;
    /** The data it plays. */
    virtual SampleDataSourceBase* getDataSource() = 0;
    /** Whether it can be played. */
    virtual bool isPlayable() const = 0;
    /** Loop tuning in tenths of a cent. */
    virtual int getLoopTune() const = 0;
    /** Plays once without loop. */
    virtual bool isLoopOff() const = 0;
    /** A reverse sample. */
    virtual bool isReverse() const = 0;
    /** Channel gains are multiplied by 4. */
    virtual bool hasGainBoost() const = 0;
    /** The further sample option. */
    virtual bool getOptionFlag() const = 0;
    /** The frame of a start selector 0 to 8; 0 for others. */
    virtual std::uint32_t getStartFrame (int selector) const = 0;
    /** The end frame; -1 when unknown. */
    virtual int getEndFrame() const = 0;
    /** The loop start frame. */
    virtual std::uint32_t getLoopStart() const = 0;
    /** The alternate end frame. */
    virtual int getAlternateEnd() const = 0;
    /** The alternate start frame. */
    virtual std::uint32_t getAlternateStart() const = 0;
    /** The decoder history at a start point (upper 16 bits of the two previous values); 0 when unknown. */
    virtual void getStartState (int selector, int channel, std::int32_t& first, std::int32_t& second) const = 0;
};
} // namespace Corvane
