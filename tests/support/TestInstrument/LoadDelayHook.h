#pragma once

namespace Corvane::TestInstrument
{
/** Set in the test instrument's environment to a number of microseconds, the background loader
    waits that long between taking a job from its queue and loading its object: the time in which
    other threads give pooled objects up while the loader still has them. */
constexpr const char* loadDelayVariable = "ZUBI_TEST_INSTRUMENT_LOAD_DELAY_US";

/** The line the test instrument prints before "ready" when it delays its loads. */
constexpr const char* loadDelayNotice = "every background load is delayed by";

/** Applies what the variable asks for. */
void applyLoadDelayHook();
} // namespace Corvane::TestInstrument
