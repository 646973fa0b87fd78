#pragma once

#include "Parameter/ParameterBase.h"
#include "Utility/Uuid.h"

#include <string>
#include <type_traits>

namespace Corvane
{

/** A parameter that stores its value as a T: int32, int64, bool, text or UUID. */
template <typename T>
class ParameterBaseWithValue : public ParameterBase
{
    static_assert (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, bool>
                   || std::is_same_v<T, std::string> || std::is_same_v<T, Uuid>);

public:
    /** The stored value as a Value of its kind (a bool as int 0 or 1). */
    Value getValue() const override
    {
        if constexpr (std::is_same_v<T, std::int32_t>)
            return Value::makeInt (value);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return Value::makeInt64 (value);
        else if constexpr (std::is_same_v<T, bool>)
            return Value::makeInt (value ? 1 : 0);
        else if constexpr (std::is_same_v<T, std::string>)
            return Value::makeText (value);
        else
            return Value::makeUuid (value);
    }

    /** Stores the part of the Value that matches T (the default T for another kind). */
    void storeValue (const Value& newValue) override
    {
        if constexpr (std::is_same_v<T, std::int32_t>)
            value = newValue.getInt();
        else if constexpr (std::is_same_v<T, std::int64_t>)
            value = newValue.getType() == Value::Type::Int64 ? newValue.toInt64() : 0;
        else if constexpr (std::is_same_v<T, bool>)
            value = newValue.getInt() != 0;
        else if constexpr (std::is_same_v<T, std::string>)
            value = std::string (newValue.getTextView());
        else
            value = newValue.getUuid();
    }

    /** The stored value. */
    const T& getStoredValue() const noexcept { return value; }

protected:
    /** The value. */
    T value {};
};

} // namespace Corvane
