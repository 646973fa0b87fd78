#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/DummyParameterDescriptor.h"
#include "Parameter/GenericParameterStorageConverter.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Parameter/ParameterDescriptor.pb.h"
#include "Parameter/ParameterTypeStorageConverter.h"
#include "Parameter/ScaledFloatParameterStorageConverter.h"
#include "Parameter/TableMappingStorageConverter.h"

#include <gtest/gtest.h>

#include <cmath>

#include <limits>

using namespace Corvane;

TEST (DecimalNumberParameterTextConverter, DecimalsFollowTheDivisor)
{
    const std::pair<int, int> cases[] = { { 1, 1 }, { 2, 1 }, { 10, 1 }, { 50, 2 }, { 100, 2 }, { 500, 3 }, { 1000, 3 } };
    for (auto [divisor, decimals] : cases)
        EXPECT_EQ (DecimalNumberParameterTextConverter (divisor, false).getDecimals(), decimals) << divisor;
}

TEST (DecimalNumberParameterTextConverter, ValueToText)
{
    const struct
    {
        int divisor;
        bool plus;
        std::int32_t value;
        const char* text;
    } cases[] = {
        { 10, true, 0, "0.0" },
        { 10, true, 5, "+0.5" },
        { 10, true, -5, "-0.5" },
        { 10, true, 123, "+12.3" },
        { 100, false, 150, "1.50" },
        { 100, false, -1, "-0.01" },
        { 1, true, 7, "+7" },
        { 1, true, -7, "-7" },
        { 1000, false, 1, "0.001" },
        { 3, false, -1, "-0.3" },
        { 50, false, 1, "0.02" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DecimalNumberParameterTextConverter (c.divisor, c.plus).valueToText (c.value), c.text)
            << c.divisor << " " << c.value;
}

TEST (DecimalNumberParameterTextConverter, TextToValueRoundsHalvesAwayFromZero)
{
    const struct
    {
        int divisor;
        const char* text;
        std::int32_t value;
    } cases[] = {
        { 10, "12.34", 123 },
        { 10, "abc", 0 },
        { 10, "-0.05", -1 },
        { 10, "0.05", 1 },
        { 10, "+1.5", 15 },
        { 10, "1,000.5", 10005 },
        { 100, "1.5", 150 },
        { 1, "7.6", 8 },
        { 1, "", 0 },
        { 1000, "1e30", std::numeric_limits<std::int32_t>::max() },
        { 1000, "-1e30", std::numeric_limits<std::int32_t>::min() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DecimalNumberParameterTextConverter (c.divisor, false).textToValue (c.text), c.value) << c.text;
}

TEST (IntegerNumberParameterTextConverter, TextBothWays)
{
    const auto& plain = IntegerNumberParameterTextConverter<0>::getInstance();
    const auto& signedConverter = IntegerNumberParameterTextConverter<1>::getInstance();

    EXPECT_EQ (plain.valueToText (3), "3");
    EXPECT_EQ (plain.valueToText (-3), "-3");
    EXPECT_EQ (signedConverter.valueToText (0), "0");
    EXPECT_EQ (signedConverter.valueToText (3), "+3");
    EXPECT_EQ (signedConverter.valueToText (-3), "-3");

    const std::pair<const char*, std::int32_t> parses[] = {
        { "+3", 3 }, { "12abc", 12 }, { "  -42", -42 }, { "abc", 0 }, { "", 0 },
        { "99999999999", std::numeric_limits<std::int32_t>::max() },
        { "-99999999999", std::numeric_limits<std::int32_t>::min() },
    };
    for (auto [text, value] : parses)
    {
        EXPECT_EQ (plain.textToValue (text), value) << text;
        EXPECT_EQ (signedConverter.textToValue (text), value) << text;
    }
}

TEST (StorageConverters, TableMapsIndicesToStoredEnumsWithFallback)
{
    enum class Stored { A = 0, B = 1, C = 2 };
    enum class Shown { X, Y, Z };
    const TableMappingStorageConverter<Stored, Shown, 3, 0> table { 0, 2, 1 };
    const TableMappingStorageConverter<Stored, Shown, 3, 1> fallbackOne { 0, 2, 1 };
    const auto& d = DummyParameterDescriptor::getInstance();

    EXPECT_EQ (table.toStorage (d, Value::makeInt (1)), Value::makeInt (2));
    EXPECT_EQ (table.toStorage (d, Value::makeFloat (1.0f)), Value::makeInt (0)); // not an int: index 0
    EXPECT_EQ (table.toStorage (d, Value::makeInt (9)), Value::makeInt (0));      // outside: index 0
    EXPECT_EQ (table.fromStorage (d, Value::makeInt (1)), Value::makeInt (2));
    EXPECT_EQ (table.fromStorage (d, Value::makeInt (7)), Value::makeInt (0));
    EXPECT_EQ (fallbackOne.fromStorage (d, Value::makeInt (7)), Value::makeInt (1));
    EXPECT_EQ (table.toStoredEnum (Shown::Y), Stored::C);
    EXPECT_EQ (table.fromStoredEnum (Stored::B), Shown::Z);
}

TEST (StorageConverters, DescriptorKindsUseTheirOwnWireNumbers)
{
    using D = ParameterDescriptor;
    using W = ZubiProtocolMessage::ParameterDescriptor;
    const std::pair<D::ParameterType, int> kinds[] = {
        { D::NUMERIC_INT, W::NUMERIC_INT }, { D::NUMERIC_FLOAT, W::NUMERIC_FLOAT }, { D::STRING, W::STRING },
        { D::STRING_LIST, W::STRING_LIST }, { D::TOGGLE, W::TOGGLE }, { D::DATABASE_SELECTOR, W::DATABASE_SELECTOR },
        { D::DATABASE_UUID_SELECTOR, W::DATABASE_UUID_SELECTOR }, { D::OBJECT_ALIAS, W::OBJECT_ALIAS },
        { D::OBJECT_SELECTOR, W::OBJECT_SELECTOR },
    };
    for (auto [kind, wire] : kinds)
    {
        EXPECT_EQ (ParameterTypeStorageConverter::toWire (kind), wire) << kind;
        EXPECT_EQ (ParameterTypeStorageConverter::fromWire (wire), kind) << wire;
    }
    EXPECT_EQ (ParameterTypeStorageConverter::toWire (D::DATABASE_UUID_SELECTOR), 8);
    EXPECT_EQ (ParameterTypeStorageConverter::fromWire (6), D::OBJECT_ALIAS);
    EXPECT_EQ (ParameterTypeStorageConverter::fromWire (42), D::NUMERIC_INT);
}

TEST (StorageConverters, ScaledFloatStoresTheShownNumber)
{
    const auto& d = DummyParameterDescriptor::getInstance();
    const auto& tenths = ScaledFloatParameterStorageConverter<10>::getInstance();
    const auto& halves = ScaledFloatParameterStorageConverter<2>::getInstance();
    const auto& hundredths = ScaledFloatParameterStorageConverter<100>::getInstance();
    const auto& thousandths = ScaledFloatParameterStorageConverter<1000>::getInstance();
    const auto& ones = ScaledFloatParameterStorageConverter<1>::getInstance();

    EXPECT_EQ (tenths.toStorage (d, Value::makeInt (5)), Value::makeFloat (0.5f));
    EXPECT_EQ (tenths.toStorage (d, Value (std::string_view ("x"))), Value::makeFloat (0.0f));
    EXPECT_EQ (halves.toStorage (d, Value::makeInt (3)), Value::makeFloat (1.5f));
    EXPECT_EQ (hundredths.toStorage (d, Value::makeInt (-150)), Value::makeFloat (-1.5f));
    EXPECT_EQ (thousandths.toStorage (d, Value::makeInt (1)), Value::makeFloat (0.001f));
    EXPECT_EQ (ones.toStorage (d, Value::makeInt (-7)), Value::makeFloat (-7.0f));

    EXPECT_EQ (tenths.fromStorage (d, Value::makeFloat (-84.96f)), Value::makeInt (-850));
    EXPECT_EQ (tenths.fromStorage (d, Value::makeFloat (0.25f)), Value::makeInt (3)); // 2.5 away from zero
    EXPECT_EQ (tenths.fromStorage (d, Value::makeFloat (-0.25f)), Value::makeInt (-3));
    EXPECT_EQ (tenths.toStorage (d, Value::makeInt (9)), Value::makeFloat (std::nextafter (0.9f, 1.0f))); // 9 x 0.1f
    EXPECT_EQ (ones.fromStorage (d, Value::makeFloat (2.5f)), Value::makeInt (3));
    EXPECT_EQ (ones.fromStorage (d, Value::makeFloat (-2.5f)), Value::makeInt (-3));
    EXPECT_EQ (ones.fromStorage (d, Value::makeFloat (0.49f)), Value::makeInt (0));
    EXPECT_EQ (halves.fromStorage (d, Value::makeFloat (1.25f)), Value::makeInt (3));
    EXPECT_EQ (hundredths.fromStorage (d, Value::makeInt (5)), Value::makeInt (0)); // not a float: 0
    EXPECT_EQ (thousandths.fromStorage (d, Value::makeFloat (std::numeric_limits<float>::quiet_NaN())), Value::makeInt (0));
    EXPECT_EQ (thousandths.fromStorage (d, Value::makeFloat (1e20f)), Value::makeInt (std::numeric_limits<std::int32_t>::max()));

    // Every int survives the round trip for the scales the catalogue uses.
    for (std::int32_t v : { -9600, -850, -1, 0, 1, 333, 1200, 120000 })
    {
        EXPECT_EQ (tenths.fromStorage (d, tenths.toStorage (d, Value::makeInt (v))), Value::makeInt (v));
        EXPECT_EQ (hundredths.fromStorage (d, hundredths.toStorage (d, Value::makeInt (v))), Value::makeInt (v));
        EXPECT_EQ (thousandths.fromStorage (d, thousandths.toStorage (d, Value::makeInt (v))), Value::makeInt (v));
    }

    const auto& generic = GenericParameterStorageConverter::getInstance();
    EXPECT_EQ (generic.toStorage (d, Value (std::string_view ("abc"))), Value (std::string_view ("abc")));
    EXPECT_EQ (generic.fromStorage (d, Value::makeInt64 (5)), Value::makeInt64 (5));
}
