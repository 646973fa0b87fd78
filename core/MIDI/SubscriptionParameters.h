#pragma once

#include <cstdint>
#include <string>

namespace Corvane::Midi::MidiCi
{

/** What a sent Subscription message is about. */
struct SubscriptionParameters
{
    /** The kinds of update. */
    enum Kind : std::int32_t
    {
        partial = 1, ///< a changed value
        notify = 2,  ///< fetch the resource again
        end = 3      ///< the subscription is over
    };

    /** The subscription. */
    std::string subscribeId;
    /** The kind of update. */
    std::int32_t kind = partial;
    /** The changed property (partial updates only). */
    std::string propertyPath;
};

} // namespace Corvane::Midi::MidiCi
