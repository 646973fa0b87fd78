#pragma once

#include "RunningInstrument.h"
#include "TestInstrument/LoadDelayHook.h"

#include <cstdlib>
#include <string>

namespace CorvaneServerTest
{
/** The test instrument, whose background loader waits the given time between taking a load from
    its queue and loading, so that the loader holds the object it took meanwhile. */
class DelayedLoadsInstrument : public RunningInstrument
{
protected:
    explicit DelayedLoadsInstrument (int loadDelayMicroseconds) : delayMicros (loadDelayMicroseconds) {}

    void SetUp() override
    {
        // The program inherits the test's environment.
        ::setenv (Corvane::TestInstrument::loadDelayVariable, std::to_string (delayMicros).c_str(), 1);
        RunningInstrument::SetUp();
        ::unsetenv (Corvane::TestInstrument::loadDelayVariable);
    }

    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

private:
    const int delayMicros;
};
} // namespace CorvaneServerTest
