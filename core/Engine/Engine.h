#pragma once

#include "Object/EngineBase.h"

namespace Corvane
{
/** The instrument's engine: the hub of its timers, threads and audio periods.

    Stand-in: it holds only what objects rely on (its base); the engine runtime completes it. */
class Engine : public EngineBase
{
public:
    /** An engine for the product context; not yet processing. */
    explicit Engine (ProductContext& context);

    /** Stops nothing yet: the stand-in runs no threads of its own. */
    ~Engine() override;
};
} // namespace Corvane
