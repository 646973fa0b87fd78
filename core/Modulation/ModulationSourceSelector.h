#pragma once

#include "Parameter/ParameterBaseWithValue.h"

#include <atomic>

namespace ZubiProtocolMessage
{
class ModulationSource;
}

namespace Corvane
{
class ModulationContext;
class ModulationSource;
class ModulationSourceSelectorList;

/** A parameter whose value is a modulation source id, resolved through its context and cached,
    so that engine threads read the source without a lookup. A source that comes into being after
    the id was set (a modulator made after a routing was read) is picked up at the next use. */
class ModulationSourceSelector : public ParameterBaseWithValue<std::int32_t>
{
public:
    /** A selector on the context's source descriptor (or its descriptor filtered by `kind`
        0..4), set to Off. A null context resolves only the process-wide sources. */
    explicit ModulationSourceSelector (ModulationContext* context, std::int32_t kind = -1, const char* name = "Source");
    /** Tells a cached source that the selector goes. */
    ~ModulationSourceSelector() override;

    /** Stores the id and caches its source. */
    void storeValue (const Value& value) override;
    /** True: value changes reach the engine in step with it. */
    bool isEngineParameter() const override;

    /** The source id. */
    std::int32_t getSourceId() const noexcept { return getStoredValue(); }
    /** The cached source, else the source the id resolves to now (null when none); a newly
        resolving id queues the cache's refresh. */
    ModulationSource* getSource() const
    {
        // Inline: routings ask this for every tick, and the cache is almost always filled.
        if (auto* source = cached.load())
            return source;
        return resolveSource();
    }
    /** Queues a refresh of the cache on the engine thread when the cache is empty, the id now
        resolves and no refresh is pending. When the refresh cannot be queued it is retried at
        the next use. */
    void ensureSourceResolved() const;
    /** Whether a deferred refresh is queued. */
    bool isResolutionPending() const noexcept { return pending.load(); }

    /** Writes the id's stored type and output. */
    void writeSource (ZubiProtocolMessage::ModulationSource& message) const;
    /** Reads a stored source, taking `fallbackOutput` when the message's output is 0; an output
        the stored type does not have reads as Off. The id is kept even when it does not resolve
        yet. */
    void readSource (const ZubiProtocolMessage::ModulationSource& message, std::int32_t fallbackOutput);

    /** The context that resolves the id (may be null). */
    ModulationContext* getContext() const noexcept { return context; }

private:
    friend class ModulationSourceSelectorList;

    void refreshSource() const;
    ModulationSource* resolveSource() const;

    ModulationContext* const context;
    mutable std::atomic<ModulationSource*> cached { nullptr };
    mutable std::atomic<bool> pending { false };
    // The links of the list of selectors that point at one modulator holder.
    ModulationSourceSelector* nextInList = nullptr;
    ModulationSourceSelector* previousInList = nullptr;
    ModulationSourceSelectorList* list = nullptr;
};

} // namespace Corvane
