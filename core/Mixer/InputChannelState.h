#pragma once

namespace Corvane
{
/** The engine state of an audio input of a sounding performance: nothing to prepare or update. */
class InputChannelState
{
public:
    /** Nothing. */
    void initialise() noexcept {}
    /** Nothing. */
    void update() noexcept {}
};
} // namespace Corvane
