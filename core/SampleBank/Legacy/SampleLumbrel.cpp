/*
 * Turns a packed image into host-order fields and derives from them the frame count, the pitch
 * offset and the decoder states at the start frames. The image has to be set before the start
 * states are computed, because channels, data start, start frames and coefficients are taken from
 * it. Setting an image again leaves link and states alone, so the states describe the earlier
 * image until they are computed anew.
 */
#include "SampleBank/Legacy/SampleLumbrel.h"

#include "SampleBank/Legacy/LegacyImageBytes.h"
#include "SampleBank/SampleCodec.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Corvane
{
using namespace LegacyImageBytes;

// The data source keeps a reference to this sample, so the sample must stay at its address once
// built.
SampleLumbrel::SampleLumbrel (SampleBankBase* bank) : dataSource (*this, bank) {}

// Does no length check: the last read covers bytes 84 and 85, so the caller must supply all 86.
SampleLumbrel::Image SampleLumbrel::decodeImage (const std::uint8_t* b) noexcept
{
    Image image;
    image.sampleRate = readUint32 (b);
    image.loopTune = std::int8_t (b[4]);
    image.flags = b[5];
    image.channels = b[6];
    image.bytesPerSample = b[7];
    image.startFrames[0] = readUint32 (b + 8);
    image.startFrames[1] = readUint32 (b + 12);
    image.loopStart = readUint32 (b + 16);
    image.end = readUint32 (b + 20);
    image.alternateStartCandidate = readUint32 (b + 24);
    image.alternateEnd = readUint32 (b + 28);
    // Selectors 0 and 1 sit at bytes 8 and 12, the others from byte 32 on: selector 8 is read at
    // 32 + 4 * 6 = 56, just before the data start.
    for (int s = 2; s < numStartSelectors; ++s)
        image.startFrames[std::size_t (s)] = readUint32 (b + 32 + 4 * (s - 2));
    image.dataStart = readUint32 (b + 60);
    image.fileIndex = readUint16 (b + 64);
    image.loopTuneTenths = std::int8_t (b[66]);
    image.codec[0] = { readUint16 (b + 68), readUint16 (b + 70) };
    image.gain[0] = std::int32_t (readUint32 (b + 72));
    image.codec[1] = { readUint16 (b + 76), readUint16 (b + 78) };
    image.gain[1] = std::int32_t (readUint32 (b + 80));
    image.linkedIndex = readUint16 (b + 84);
    return image;
}

// Follows one link only, by taking the linked sample's own source, so samples linked to each other
// cannot cause endless recursion.
SampleDataSourceBase* SampleLumbrel::getDataSource()
{
    return linked != nullptr ? &linked->getOwnDataSource() : &dataSource;
}

std::uint32_t SampleLumbrel::getStartFrame (int selector) const
{
    if (selector < 0 || selector >= numStartSelectors)
        return 0;
    return image.startFrames[std::size_t (selector)];
}

// Keeps the start from lying past the alternate end: a candidate of 500 with an end of 400 gives
// 400.
std::uint32_t SampleLumbrel::getAlternateStart() const
{
    return std::min (image.alternateStartCandidate, image.alternateEnd);
}

// The shift rounds down rather than towards zero, so a full value of -1 stays -1.
void SampleLumbrel::getStartState (int selector, int channel, std::int32_t& first, std::int32_t& second) const
{
    getFullStartState (selector, channel, first, second);
    first >>= 16;
    second >>= 16;
}

// The outputs are zeroed first, so a selector or channel out of range yields the state of a
// decoder that has not started.
void SampleLumbrel::getFullStartState (int selector, int channel, std::int32_t& first, std::int32_t& second) const
{
    first = second = 0;
    if (selector < 0 || selector >= numStartSelectors || channel < 0 || channel > 1)
        return;
    const auto& pair = startStates[std::size_t (channel)][std::size_t (selector)];
    first = pair[0];
    second = pair[1];
}

void SampleLumbrel::setImage (const Image& newImage)
{
    image = newImage;
    // Starts over from the image and drops earlier raises, so linking samples must raise the count
    // after this call.
    frameCount = std::max (image.end, image.alternateEnd);
    pitchOffset = pitchOffsetOfRate (image.sampleRate);
}

void SampleLumbrel::raiseFrameCount (std::uint32_t frames) noexcept
{
    frameCount = std::max (frameCount, frames);
}

std::int32_t SampleLumbrel::pitchOffsetOfRate (std::uint32_t rate) noexcept
{
    // One octave is 12 * 65536, so 96000 gives about 786432 and 24000 about -786432. A rate of 0
    // gives minus infinity, which the clamp below turns into the lowest int32; casting it directly
    // would be undefined.
    const double semitones = 12.0 * double (std::log2 (float (rate)) - std::log2 (48000.0f)) * 65536.0;
    if (std::isnan (semitones))
        return 0;
    const double limited = std::clamp (semitones, double (std::numeric_limits<std::int32_t>::min()),
                                       double (std::numeric_limits<std::int32_t>::max()));
    return std::int32_t (limited);
}

// Reads the codes up to the largest start frame, then decodes each channel once from the front,
// pausing at every distinct start frame to store the two history values. Start frames 0, 100, 40
// and 100 make it decode 40 frames and then 60 more, and both selectors at 100 get the same state.
bool SampleLumbrel::computeStartStates (const std::string& path)
{
    // The image byte can be anything up to 255, but coefficients and states have room for two
    // channels.
    const int channels = std::clamp (int (image.channels), 1, 2);
    std::uint32_t largest = 0;
    for (auto frame : image.startFrames)
        largest = std::max (largest, frame);

    const int descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status {};
    if (::fstat (descriptor, &status) != 0)
    {
        ::close (descriptor);
        return false;
    }
    // The start frames come from a peer: read only what the file holds.
    const std::int64_t position = 64 + std::int64_t (image.dataStart);
    // A data start beyond the file's end would make this negative, and the cast to size_t below
    // would ask for a huge buffer.
    const std::int64_t available = std::max<std::int64_t> (0, std::int64_t (status.st_size) - position);
    // Each code is one byte per channel: 1000 stereo frames take 2000 bytes.
    const std::int64_t wanted = std::int64_t (largest) * channels;
    std::vector<std::int8_t> codes (std::size_t (std::min (wanted, available)));
    std::int64_t got = 0;
    // pread may return fewer bytes than asked, so it is repeated until the buffer is full, the
    // file ends or a read fails.
    while (got < std::int64_t (codes.size()))
    {
        const auto n = ::pread (descriptor, codes.data() + got, codes.size() - std::size_t (got), position + got);
        if (n <= 0)
            break;
        got += n;
    }
    ::close (descriptor);
    // Drops an incomplete last frame: 2001 stereo bytes make 1000 frames.
    const std::int64_t frames = got / channels;

    // The set sorts the frames and removes duplicates, so decoding only moves forward. Frame 0
    // needs no decoding, and frames beyond the data are left out, so their stored states do not
    // change.
    std::set<std::uint32_t> stops;
    for (auto frame : image.startFrames)
        if (frame > 0 && std::int64_t (frame) <= frames)
            stops.insert (frame);

    std::vector<std::int32_t> out;
    for (int channel = 0; channel < channels; ++channel)
    {
        std::int32_t c0 = std::int16_t (image.codec[std::size_t (channel)][0]);
        std::int32_t c1 = std::int16_t (image.codec[std::size_t (channel)][1]);
        std::int32_t history1 = 0, history2 = 0;
        std::int64_t decoded = 0;
        for (auto stop : stops)
        {
            const std::int64_t count = std::int64_t (stop) - decoded;
            out.resize (std::size_t (count));
            // Codes are interleaved, hence the channel offset and the stride: in stereo, frame 40
            // of channel 1 is byte 81. The samples in the output buffer are discarded; what counts
            // is the history carried on to the next stop.
            SampleCodec::decodeCodes (codes.data() + decoded * channels + channel, channels, out.data(), count, c0, c1,
                                      history1, history2);
            decoded = stop;
            for (int s = 0; s < numStartSelectors; ++s)
                if (image.startFrames[std::size_t (s)] == stop)
                    startStates[std::size_t (channel)][std::size_t (s)] = { history1, history2 };
        }
    }
    return true;
}
} // namespace Corvane
