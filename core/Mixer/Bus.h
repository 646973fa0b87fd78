#pragma once

#include "Bank/Performance.pb.h"
#include "Mixer/SignalUsers.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
class BusList;

/** One bus of a performance's mixer: a named signal that tracks send to and selectors pick.

    Stand-in: the name and the signal users; the mixer's issue completes its routing. */
class Bus : public StorableServerObject<ZubiProtocolMessage::Performance_Bus, ServerObject, 0>
{
public:
    /** A bus with an empty "Name", in `list` when given. */
    Bus (const char* name, BusList* list = nullptr);
    ~Bus() override;

    /** The selectors that select this bus now. */
    SignalUsers& getSignalUsers() noexcept { return signalUsers; }
    /** The list the bus belongs to, or null. */
    BusList* getList() const noexcept { return list; }

    /** Writes "Name". */
    void writeToMessage (ZubiProtocolMessage::Performance_Bus& message) override;
    /** Reads "Name". */
    void readFromMessage (const ZubiProtocolMessage::Performance_Bus& message) override;

private:
    BusList* list;
    ParameterBaseWithValue<std::string> nameParameter;
    SignalUsers signalUsers;
};
} // namespace Corvane
