// SetValue over 127.0.0.1 with values of every kind on parameters of every kind of the running
// test instrument: a parameter takes a value that it holds as the same number or text (an int32
// for an int64, a whole float for an integer, an int64 that fits for an int32) and refuses every
// other one with RESULT_WRONG_PARAMETER, keeping its value.

#include "RunningInstrument.h"

#include <cmath>
#include <limits>
#include <optional>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

const std::string performance = "|Current Performance|Object";

Value intValue (std::int32_t v)
{
    Value value;
    value.set_int_value (v);
    return value;
}

Value int64Value (std::int64_t v)
{
    Value value;
    value.set_int_64_value (v);
    return value;
}

Value floatValue (float v)
{
    Value value;
    value.set_float_value (v);
    return value;
}

Value textValue (const std::string& v)
{
    Value value;
    value.set_string_value (v);
    return value;
}

Value uuidValue (char fill)
{
    Value value;
    value.set_uuid_value (std::string (16, fill));
    return value;
}

Value nullValue()
{
    Value value;
    value.set_null_value (0);
    return value;
}

/** One request: what is sent and, when it is taken, the value the parameter then holds. */
struct Request
{
    const char* kind;
    Value sent;
    std::optional<Value> taken;
};

class InstrumentValueKindTest : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }
};
} // namespace

TEST_F (InstrumentValueKindTest, AParameterTakesTheSameNumberOrTextAndRefusesEveryOtherValueUnchanged)
{
    auto client = connect ("Value Kinds");

    // Two stored performances, so that "Select" (an int64 row id) has rows to take.
    std::int64_t rows[2] {};
    for (auto& row : rows)
    {
        row = client->writeToDatabase (performance).database_row_id();
        ASSERT_GT (row, 0);
    }
    ASSERT_LT (rows[1], 1 << 20) << "a row id a float holds exactly";
    const auto row0 = static_cast<std::int32_t> (rows[0]);

    const std::string multisample = performance + "|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|MultiSample";
    const auto beyondInt32 = std::int64_t (1) << 31;
    const auto notANumber = std::numeric_limits<float>::quiet_NaN();

    struct Parameter
    {
        const char* name;
        std::string path;
        std::vector<Request> requests;
    };
    const Parameter parameters[] = {
        { "int32", performance + "|Tempo",
          { { "int32", intValue (13000), intValue (13000) },
            { "int64 that fits", int64Value (13500), intValue (13500) },
            { "whole float", floatValue (14000.0f), intValue (14000) },
            { "int64 beyond int32", int64Value (beyondInt32), std::nullopt },
            { "int64 below int32", int64Value (-beyondInt32 - 1), std::nullopt },
            { "float with a fraction", floatValue (100.5f), std::nullopt },
            { "NaN", floatValue (notANumber), std::nullopt },
            { "infinity", floatValue (std::numeric_limits<float>::infinity()), std::nullopt },
            { "text of a number", textValue ("15000"), std::nullopt },
            { "text", textValue ("fast"), std::nullopt },
            { "UUID", uuidValue (1), std::nullopt },
            { "null", nullValue(), std::nullopt } } },
        { "switch", performance + "|Hold",
          { { "int32", intValue (1), intValue (1) },
            { "int64 that fits", int64Value (0), intValue (0) },
            { "whole float", floatValue (1.0f), intValue (1) },
            { "int64 beyond int32", int64Value (beyondInt32), std::nullopt },
            { "float with a fraction", floatValue (0.5f), std::nullopt },
            { "NaN", floatValue (notANumber), std::nullopt },
            { "text", textValue ("on"), std::nullopt },
            { "UUID", uuidValue (1), std::nullopt },
            { "null", nullValue(), std::nullopt } } },
        { "int64", "|Current Performance|Select",
          { { "int32", intValue (row0), int64Value (rows[0]) },
            { "int64", int64Value (rows[1]), int64Value (rows[1]) },
            { "whole float", floatValue (static_cast<float> (rows[0])), int64Value (rows[0]) },
            { "float with a fraction", floatValue (static_cast<float> (rows[1]) + 0.5f), std::nullopt },
            { "NaN", floatValue (notANumber), std::nullopt },
            { "text of a number", textValue (std::to_string (rows[1])), std::nullopt },
            { "UUID", uuidValue (1), std::nullopt },
            { "null", nullValue(), std::nullopt } } },
        { "text", performance + "|Name",
          { { "text", textValue ("Renamed"), textValue ("Renamed") },
            { "int32", intValue (7), std::nullopt },
            { "int64", int64Value (7), std::nullopt },
            { "float", floatValue (7.0f), std::nullopt },
            { "UUID", uuidValue (1), std::nullopt },
            { "null", nullValue(), std::nullopt } } },
        { "UUID", multisample,
          { { "UUID", uuidValue (7), uuidValue (7) },
            { "int32", intValue (0), std::nullopt },
            { "int64", int64Value (1), std::nullopt },
            { "float", floatValue (1.0f), std::nullopt },
            { "text of a UUID", textValue ("07070707-0707-0707-0707-070707070707"), std::nullopt },
            { "null", nullValue(), std::nullopt } } },
    };

    int sent = 0, refused = 0, taken = 0;
    for (const auto& parameter : parameters)
    {
        for (const auto& request : parameter.requests)
        {
            SCOPED_TRACE (std::string (parameter.name) + " parameter " + parameter.path + ", " + request.kind + " " + request.sent.ShortDebugString());
            const auto before = client->digest (parameter.path);
            ASSERT_EQ (before.result(), RESULT_OK);
            const auto result = client->setValue (parameter.path, request.sent);
            const auto after = client->digest (parameter.path).value();
            ++sent;
            if (request.taken.has_value())
            {
                ++taken;
                EXPECT_EQ (result, RESULT_OK);
                EXPECT_EQ (after.SerializeAsString(), request.taken->SerializeAsString()) << "holds " << after.ShortDebugString();
            }
            else
            {
                ++refused;
                EXPECT_EQ (result, RESULT_WRONG_PARAMETER);
                EXPECT_EQ (after.SerializeAsString(), before.value().SerializeAsString())
                    << "went from " << before.value().ShortDebugString() << " to " << after.ShortDebugString();
            }
        }
    }
    std::cout << sent << " requests: " << taken << " to be taken, " << refused << " to be refused\n";
    EXPECT_TRUE (client->identifies());
}
} // namespace CorvaneServerTest
