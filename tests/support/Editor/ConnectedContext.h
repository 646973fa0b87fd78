#pragma once

#include "InstrumentFixture.h"

#include "common/Application/ApplicationContext.h"

namespace CorvaneEditorTest
{
/** An application context that owns the fixture's client and reports it connected. */
class ConnectedContext : public Corvane::Common::ApplicationContext
{
public:
    explicit ConnectedContext (InstrumentFixture& instrument)
    {
        setClient (instrument.releaseClient());
        setConnected (true);
    }

    juce::String getProductName() const override { return "sonavex"; }
};
} // namespace CorvaneEditorTest
