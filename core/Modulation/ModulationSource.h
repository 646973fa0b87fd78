#pragma once

#include "Modulation/ModulationSourceData.h"

#include <string>

namespace Corvane
{
class ModulationSourceSelector;
class ServerObject;

/** Anything a routing can read: a four-voice value per sub-rate tick for the voices of one
    source data. Values are read on engine threads without locks and allocate nothing. */
class ModulationSource
{
public:
    /** Four float lanes. */
    using Lanes = ModulationSourceData::FloatLanes;

    /** A value together with the companion value that travels with it. */
    struct ValuePair
    {
        /** The value. */
        Lanes value {};
        /** The companion; zero unless a modulator gives one. */
        Lanes companion {};
    };

    /** The kinds that filtered source lists choose by. */
    enum Kind
    {
        kindOff = 0,
        kindEG = 1,
        kindLFO = 2,
        kindKeyTrack = 3,
        kindOther = 4
    };

    /** Makes a source with a display name. */
    explicit ModulationSource (std::string name);
    virtual ~ModulationSource();

    /** The value of one output for the data's four lanes. */
    virtual Lanes getValue (const ModulationSourceData& data, std::int32_t outputIndex) const = 0;
    /** The value and its companion; the companion is zero here. */
    virtual ValuePair getValuePair (const ModulationSourceData& data, std::int32_t outputIndex) const;
    /** Adds the output's value times `factor` to `sum` in every lane: what a routing adds to its
        target's sum, without four lanes passing back through a return. */
    virtual void addScaledValue (const ModulationSourceData& data, std::int32_t outputIndex, float factor, Lanes& sum) const;
    /** Whether the source yields a meaningful value for the data; true here. */
    virtual bool isActive (const ModulationSourceData& data) const;
    /** Whether the output exists; only output 0 here. */
    virtual bool hasOutput (std::int32_t outputIndex) const;
    /** The display name for an id; the stored name here, whatever the id. */
    virtual std::string getName (std::int32_t id) const;
    /** The kind; `kindOther` here. */
    virtual std::int32_t getKind() const;
    /** The server object behind the source; null here. */
    virtual ServerObject* getSourceObject() const;
    /** A selector now refers to this source; nothing here. */
    virtual void addSelector (ModulationSourceSelector& selector);
    /** The selector no longer refers to this source; nothing here. */
    virtual void removeSelector (ModulationSourceSelector& selector);
    /** One more engine-side user; nothing here. */
    virtual void incrementUseCount();
    /** One engine-side user less; nothing here. */
    virtual void decrementUseCount();

    ModulationSource (const ModulationSource&) = delete;
    ModulationSource& operator= (const ModulationSource&) = delete;

protected:
    /** The stored display name. */
    const std::string& getStoredName() const noexcept { return name; }

private:
    std::string name;
};

} // namespace Corvane
