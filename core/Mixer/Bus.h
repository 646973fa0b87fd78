#pragma once

#include "Bank/Performance.pb.h"
#include "Mixer/SignalUsers.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
class BusList;
class MixerSignalSelector;

/** One bus of a performance: a named summing point that track outputs and sends feed and an
    audio track's input reads. The engine addresses it by its bus number, which it holds from
    its creation to its deletion. */
class Bus : public StorableServerObject<ZubiProtocolMessage::Performance_Bus, ServerObject, 0>
{
public:
    /** A bus with an empty "Name" and the lowest bus number free in `list` (-1 without a list
        or when all are taken). */
    Bus (const char* name, BusList* list = nullptr);
    /** Detaches the selectors that select it and gives its bus number back. */
    ~Bus() override;

    /** The bus number: 0 to 3, or -1 when none was free. */
    std::int32_t getBusNumber() const noexcept { return busNumber; }
    /** The text of "Name". */
    const std::string& getBusName() const noexcept { return nameParameter.getStoredValue(); }
    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }

    /** The selectors that select this bus now. */
    SignalUsers& getSignalUsers() noexcept { return signalUsers; }
    /** Registers a selector that selects this bus (once). */
    void addRoutedSelector (MixerSignalSelector* selector) { signalUsers.add (selector); }
    /** Forgets a selector. */
    void removeRoutedSelector (MixerSignalSelector* selector) { signalUsers.remove (selector); }
    /** The list the bus belongs to, or null. */
    BusList* getList() const noexcept { return list; }

    /** Writes "Name". */
    void writeToMessage (ZubiProtocolMessage::Performance_Bus& message) override;
    /** Reads "Name"; an absent name reads as empty. */
    void readFromMessage (const ZubiProtocolMessage::Performance_Bus& message) override;

private:
    BusList* list;
    std::int32_t busNumber;
    ParameterBaseWithValue<std::string> nameParameter;
    SignalUsers signalUsers;
};
} // namespace Corvane
