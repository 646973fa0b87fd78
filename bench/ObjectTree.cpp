// Hot paths of the object tree and the engine hand-off: value changes with listeners, id
// lookups, the tree lock, the edit transaction FIFO, the synchronous call queue and the
// parameter smoother.

#include "Object/EditTransactionFifo.h"
#include "Object/EngineBase.h"
#include "Object/ParameterSmoother.h"
#include "Object/ProductContext.h"
#include "Object/CurrentObjectMap.h"
#include "Object/ServerObject.h"
#include "Thread/Thread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Corvane;

namespace
{
// An integer descriptor with fixed limits. Validity and limits are separate here: any integer is
// valid, and clipValue alone applies the limits. With 0 to 1000, a value of 5000 passes
// isValidValue and is clipped to 1000.
class Range : public ParameterDescriptor
{
public:
    Range (std::int32_t minimum, std::int32_t maximum) : ParameterDescriptor ("Range"), minInt (minimum), maxInt (maximum) {}
    std::int32_t getMinInt() const override { return minInt; }
    std::int32_t getMaxInt() const override { return maxInt; }
    bool isValidValue (const Value& value) const override { return value.isInt(); }
    ParameterType getType() const override { return NUMERIC_INT; }
    Value convertTextToValue (const std::string&) const override { return Value::makeInt (0); }
    std::string convertValueToText (const Value& value) const override { return value.toString(); }

    void clipValue (Value& value) const override
    {
        // Values of another type pass through unchanged. The clamp needs the minimum to be no
        // greater than the maximum, which the constructor doesn't check.
        if (value.isInt())
            value.setInt (std::clamp (value.toInt(), minInt, maxInt));
    }

private:
    std::int32_t minInt, maxInt;
};

// A minimal parameter that keeps its value in a plain member. It holds the descriptor by
// reference, so the descriptor has to outlive it; the benchmarks declare the range first for that
// reason.
class Parameter : public ServerObject
{
public:
    explicit Parameter (ParameterDescriptor& parameterDescriptor) : ServerObject ("Parameter"), descriptor (parameterDescriptor) {}
    ParameterDescriptor* getParameterDescriptor() const override { return &descriptor; }
    bool isEngineParameter() const override { return true; }
    Value getValue() const override { return value; }
    void storeValue (const Value& newValue) override { value = newValue; }

    ParameterDescriptor& descriptor;
    Value value = Value::makeInt (0);
};

// The top of a small tree, and the object here that answers getProduct with the product. It stores
// a reference, so the product must outlive it.
class Root : public ServerObject
{
public:
    explicit Root (ProductContext& productContext) : ServerObject (""), product (productContext) {}
    ProductContext* getProduct() const override { return &product; }
    ProductContext& product;
};

class Product : public ProductContext
{
public:
    Product() : engine (*this) {}
    // The queue is shut down in the destructor's body, which runs before the engine member is
    // destroyed.
    ~Product() override { getSynchronousCallQueue().shutdown(); }
    EngineBase* getEngine() override { return &engine; }
    EngineBase engine;
};

// Overrides no callback, so the time measured with listeners is that of notifying them and not of
// work they do.
struct Quiet : Object::Listener
{
};
} // namespace

static void setValueWithListeners (benchmark::State& state)
{
    Product product;
    Range range (0, 1000);
    Root root (product);
    Parameter parameter (range);
    root.addChild (&parameter);
    std::vector<Quiet> listeners (static_cast<std::size_t> (state.range (0)));

    for (auto& listener : listeners)
        parameter.addListener (&listener);

    std::int32_t next = 0;

    // The value runs 1, 2, up to 999, then 0 and 1 again. It starts from a stored 0, so each call
    // brings a value different from the last and none is a repeat.
    for (auto _ : state)
        parameter.setValue (Value::makeInt ((next = (next + 1) % 1000)), ChangeType::direct);

    // The listeners and the parameter are locals, so the links between them, and between parameter
    // and root, are undone before any of them is destroyed.
    for (auto& listener : listeners)
        parameter.removeListener (&listener);

    root.removeChildren (0, 1, false);
}
BENCHMARK (setValueWithListeners)->Arg (0)->Arg (1)->Arg (16);

static void findObjectById (benchmark::State& state)
{
    std::vector<std::unique_ptr<Parameter>> objects;
    Range range (0, 1);

    for (int i = 0; i < 1000; ++i)
        objects.push_back (std::make_unique<Parameter> (range));

    // Each thread builds 1000 objects of its own but searches the shared map, so the run with four
    // threads also shows what concurrent lookups cost each other.
    auto* map = CurrentObjectMap::getInstance();
    std::size_t i = 0;

    for (auto _ : state)
        benchmark::DoNotOptimize (map->find (objects[(i++) % objects.size()]->getId()));
}
BENCHMARK (findObjectById)->Threads (1)->Threads (4);

static void treeLockUncontended (benchmark::State& state)
{
    // The mutex is local to the function, so no other thread can hold it and the result is the
    // bare cost of one lock and unlock.
    RecursiveSharedMutex lock;

    for (auto _ : state)
    {
        lock.lock();
        lock.unlock();
    }
}
BENCHMARK (treeLockUncontended);

static void editFifoPushAndDrain (benchmark::State& state)
{
    Product product;
    auto& fifo = product.getEditTransactionFifo();
    std::int64_t ran = 0;

    for (auto _ : state)
    {
        // One pass queues 100 edits and drains them all, so the FIFO doesn't grow from pass to
        // pass. The counter is raised by the edits themselves, which makes the reported item rate
        // count edits that ran and not passes.
        for (int i = 0; i < 100; ++i)
            fifo.push (nullptr, [&ran] { ++ran; });

        fifo.processAll();
    }

    state.SetItemsProcessed (ran);
}
BENCHMARK (editFifoPushAndDrain);

static void synchronousCallRoundTrip (benchmark::State& state)
{
    Product product;
    auto& queue = product.getSynchronousCallQueue();
    std::atomic<bool> stop { false };
    // This thread stands in for the engine and keeps asking the queue for calls until it is told
    // to stop.
    std::thread engine ([&]
    {
        while (! stop.load())
            queue.processPending();
    });

    int calls = 0;

    for (auto _ : state)
        queue.callAndWait ([&calls] { ++calls; });

    // The flag is set only after the last callAndWait has returned, since a waiting call needs
    // this thread to serve it. The join comes before the queue and the flag are destroyed.
    stop.store (true);
    engine.join();
}
// Real time is used because part of each round trip happens on the other thread, which the
// caller's CPU time would leave out.
BENCHMARK (synchronousCallRoundTrip)->UseRealTime();

static void smootherWith64Slots (benchmark::State& state)
{
    Product product;
    Range range (0, 1000000);
    Root root (product);
    std::vector<std::unique_ptr<Parameter>> parameters;

    // One parameter for each slot, so the smoother is asked to fill its whole table.
    for (int i = 0; i < ParameterSmoother::numSlots; ++i)
    {
        parameters.push_back (std::make_unique<Parameter> (range));
        root.addChild (parameters.back().get());
    }

    auto& smoother = product.engine.getParameterSmoother();
    std::int32_t target = 1000000;

    for (auto _ : state)
    {
        // Only process() is timed. Ending the previous smoothing, starting the new one and
        // draining the edits queued by then all happen while the clock is paused.
        state.PauseTiming();
        smoother.finishSmoothing (nullptr, false);
        // The target alternates between 0 and 1000000, so no pass asks for the same target as the
        // one before.
        target = target == 0 ? 1000000 : 0;

        for (auto& parameter : parameters)
            smoother.startSmoothing (parameter.get(), target, ChangeType::internal);

        product.getEditTransactionFifo().processAll();
        state.ResumeTiming();

        smoother.process();
    }

    // The smoother was given raw pointers to the parameters, which are destroyed before the
    // product. Smoothing is therefore ended and the queued edits are run while the parameters
    // exist, and only then do they leave the root.
    smoother.finishSmoothing (nullptr, false);
    product.getEditTransactionFifo().processAll();
    root.removeChildren (0, root.getNumChildren(), false);
}
BENCHMARK (smootherWith64Slots);
