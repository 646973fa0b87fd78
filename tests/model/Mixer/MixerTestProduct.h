#pragma once

// A test product that owns a mixer and its slot table, and a live tree with a performance
// below a server root: what the mixer's selectors and buses need of the instrument side.

#include "LiveTree.h"

#include "Mixer/Mixer.h"
#include "Mixer/MixerOwner.h"
#include "Performance/Performance.h"

namespace CorvaneTest
{
/** A product context that owns a mixer over its own slot table; no mixer block. */
class MixerTestProduct : public TestProductContext, public MixerOwner
{
public:
    MixerSlotTable& getMixerSlotTable() override { return table; }
    MixerCore* getMixerCore() const override { return core; }
    Mixer* getMixer() const override { return const_cast<Mixer*> (&mixer); }

    MixerSlotTable table;
    MixerCore* core = nullptr;
    Mixer mixer { *this };
};

/** A server root holding a performance "Performance" and a node "Outputs" for free-standing
    selectors, all in the mixer test product. */
struct PerformanceTree
{
    PerformanceTree()
    {
        product.server = &server;
        server.addChild (&performance);
        server.addChild (&outputs);
    }

    ~PerformanceTree()
    {
        outputs.removeChildren (0, outputs.getNumChildren(), false);
        server.removeChildren (0, server.getNumChildren(), false);
        product.getSynchronousCallQueue().shutdown();
    }

    /** Adds a selector below "Outputs" (not owned). */
    template <typename Selector>
    Selector& add (Selector& selector)
    {
        outputs.addChild (&selector);
        return selector;
    }

    MixerTestProduct product;
    TestServer server { product };
    Performance performance { "Performance", product };
    Node outputs { "Outputs" };
};
} // namespace CorvaneTest
