#pragma once

#include <string>

namespace Corvane::Midi::MidiCi
{

/** What a subscription learns of a changed object. */
struct SubscriptionUpdate
{
    /** Only tell the subscriber to fetch the resource again. */
    bool notifyOnly = false;
    /** The subscription. */
    std::string subscribeId;
    /** The changed property, for a partial update. */
    std::string propertyPath;
    /** The new value, already in JSON form. */
    std::string value;
};

} // namespace Corvane::Midi::MidiCi
