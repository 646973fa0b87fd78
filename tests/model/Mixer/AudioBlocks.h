#pragma once

#include "Mixer/AudioBlock.h"

namespace CorvaneTest
{
/** A block whose frames all hold `left` and `right`. */
inline Corvane::AudioBlock constantBlock (float left, float right)
{
    Corvane::AudioBlock block;
    for (int i = 0; i < Corvane::AudioBlock::numSamples; i += 2)
    {
        block.samples[i] = left;
        block.samples[i + 1] = right;
    }
    return block;
}
} // namespace CorvaneTest
