#pragma once

#include "Pool/PoolObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class SampleBankBase;
class SampleStartCache;

/** Where a sample's PCM frames lie (which PCM file, from which byte, how many, how encoded) and
    the start caches that keep the neighbourhood of its start points in memory. */
class SampleDataSourceBase
{
public:
    SampleDataSourceBase();
    /** Deletes the start caches; a derived source deletes them first (`dropStartCaches`), while
        the overrides a running load reads are still there. */
    virtual ~SampleDataSourceBase();

    SampleDataSourceBase (const SampleDataSourceBase&) = delete;
    SampleDataSourceBase& operator= (const SampleDataSourceBase&) = delete;

    /** Where a PCM file's image starts inside its file (a combined bank's PCM item offset). */
    virtual std::uint64_t getFileBaseOffset (int fileIndex) const;
    /** Bytes before the PCM data in a PCM file. */
    virtual int getHeaderSize() const = 0;
    /** The PCM data file that holds the data. */
    virtual int getFileIndex() const { return 0; }
    /** Byte offset of the first frame inside the PCM data. */
    virtual std::uint32_t getDataStart() const = 0;
    /** Frames present; 0 when the source has no playable data. */
    virtual std::uint32_t getNumFrames() const = 0;
    /** 1 or 2 interleaved channels. */
    virtual int getNumChannels() const = 0;
    /** Bytes of one sample of one channel. */
    virtual int getBytesPerSample() const = 0;
    /** The rate as a pitch against 48000 Hz, semitones in 16.16. */
    virtual std::int32_t getPitchOffset() const = 0;
    /** The recording rate in Hz. */
    virtual std::uint32_t getSampleRate() const = 0;
    /** Whether the data is in the 8-bit predictive encoding. */
    virtual bool isEncoded() const = 0;
    /** The two predictor coefficients of a channel (0 when unknown). */
    virtual void getCodecCoefficients (int channel, std::int32_t& first, std::int32_t& second) const = 0;
    /** The decoder gain of a channel. */
    virtual float getChannelGain (int channel) const = 0;

    /** The bank's path of the source's PCM file. */
    std::string getPcmFilePath() const;
    /** The bank's descriptor of the source's PCM file. */
    int getPcmFileDescriptor() const;
    /** The byte position of a frame inside the PCM data. */
    std::int64_t getBytePosition (std::int64_t frame) const;

    /** The first cache containing the frame's byte position; null for reverse starts. */
    SampleStartCache* findStartCache (std::int64_t frame, bool reversed) const;
    /** Whether the frame's cache is loaded. */
    bool isStartCacheLoaded (std::int64_t frame, bool reversed) const;
    /** The bytes from the frame on and how many whole frames the cache holds from there. */
    const std::uint8_t* getStartData (std::int64_t frame, std::int32_t& frames, bool reversed) const;
    /** The same for a cache already found. */
    const std::uint8_t* getStartDataFrom (SampleStartCache* cache, std::int64_t frame, std::int32_t& frames) const;
    /** Takes a use of the frame's cache, queueing its load; false without a cache. */
    bool acquireStartCache (void* user, std::int64_t frame, bool reversed, std::int32_t mode,
                            PoolObject::LoadStatusListener* listener);
    /** Gives the use back. */
    void releaseStartCache (void* user, std::int64_t frame, bool reversed, bool force);
    /** Marks the frame's idle cache as recently used. */
    void touchStartCache (std::int64_t frame, bool reversed);
    /** Makes one cache cover the frames (at most 8192 unless unlimited), extending the first that
        overlaps or appending an on-demand cache. */
    void ensureStartCache (std::int64_t startFrame, std::int64_t endFrame, bool reversed, bool unlimited);

    /** Deletes every cache, so that new images can build them again; called under the
        object-tree write lock. */
    void dropStartCaches() noexcept;

    /** The caches in list order. */
    const std::vector<std::unique_ptr<SampleStartCache>>& getStartCaches() const noexcept { return startCaches; }
    /** The owning bank. */
    SampleBankBase* getBank() const noexcept { return bank; }

protected:
    /** Appends a cache. */
    void addStartCache (std::unique_ptr<SampleStartCache> cache);

    SampleBankBase* bank = nullptr; ///< the owning bank (not owned)

private:
    std::vector<std::unique_ptr<SampleStartCache>> startCaches;
};
} // namespace Corvane
