#pragma once

#include "Parameter/ParameterBaseWithValue.h"

namespace Corvane
{

/** A parameter whose value the instrument sets itself (progress, meters, version texts) and
    clients only read and watch. It is not an engine parameter: its changes never go through the
    engine, and a client's change is ignored, so the client learns the value it cannot change. */
template <typename T>
class ReadOnlyParameter : public ParameterBaseWithValue<T>
{
public:
    /** Ignores a client's change; the instrument's own changes (every other change type) apply. */
    void setValue (const Value& newValue, std::int32_t changeType) override
    {
        if (changeType != ChangeType::userAction)
            ParameterBaseWithValue<T>::setValue (newValue, changeType);
    }

    /** False: clients see the value as not editable. */
    bool isUndoable() const override { return false; }

    /** A switch's value as 0 or 1, as the engine's switches give it. */
    std::int32_t getStoredInt() const noexcept
        requires std::is_same_v<T, bool>
    {
        return this->value ? 1 : 0;
    }
};

/** A read-only int32 parameter. */
using ReadOnlyIntParameter = ReadOnlyParameter<std::int32_t>;
/** A read-only switch, 0 or 1. */
using ReadOnlyBoolParameter = ReadOnlyParameter<bool>;
/** A read-only text. */
using ReadOnlyStringParameter = ReadOnlyParameter<std::string>;

} // namespace Corvane
