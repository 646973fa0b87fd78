#pragma once

#include "Performance/ChannelValuesBase.h"
#include "Thread/DeletedAtShutdown.h"

namespace Corvane
{

/** The one set of channel-value defaults that every channel-values object is reset from:
    controllers at their initial values, nothing received, no note held. */
class ChannelValuesPrototype : public DeletedAtShutdown, public ChannelValuesBase
{
public:
    /** The instance, built on first use and again after shutdown deleted it; safe against
        concurrent first calls. */
    static ChannelValuesPrototype* getInstance();

    /** Forgets the instance when it is this one. */
    ~ChannelValuesPrototype() override;

private:
    ChannelValuesPrototype();
};

} // namespace Corvane
