#include "CatalogueCheck.h"

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/ServerParameterDescriptor.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Corvane::Testing
{
namespace
{
void eraseAll (std::string& text, const std::string& part)
{
    for (auto at = text.find (part); at != std::string::npos; at = text.find (part))
        text.erase (at, part.size());
}
} // namespace

std::string descriptorClassName (const ParameterDescriptor& descriptor)
{
    int status = 0;
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (typeid (descriptor).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid (descriptor).name();
    eraseAll (name, "(anonymous namespace)::");
    if (name.rfind ("Corvane::", 0) == 0)
        name.erase (0, 9);
    return name;
}

void checkCatalogueRows (const std::vector<CatalogueRow>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE ("row " + std::to_string (i) + " \"" + row.name + "\"");
        ASSERT_NE (row.entry, nullptr);
        auto& d = *row.entry;

        EXPECT_EQ (std::string (d.getName()), row.name);
        EXPECT_EQ (descriptorClassName (d), row.className);
        EXPECT_EQ (d.getMinInt(), row.minimum);
        EXPECT_EQ (d.getMaxInt(), row.maximum);
        EXPECT_EQ (d.getUnitText(), row.unit);
        EXPECT_EQ (d.getType(), row.type);
        EXPECT_EQ (d.getStepSize(), row.step);
        EXPECT_NE (d.getId(), 0) << "not registered";
        if (row.maxTextLength >= 0)
        {
            EXPECT_EQ (d.getMaxTextLength(), row.maxTextLength);
        }

        EXPECT_EQ (d.canModulate(), row.modulatable);
        if (row.modulatable)
        {
            auto* intensity = d.getModulationIntensityDescriptor();
            EXPECT_NE (intensity, nullptr);
            if (intensity != nullptr)
            {
                EXPECT_EQ (std::string (intensity->getName()), row.name + " Modulation Intensity");
            }
        }

        // The engine flag is seen through isEngineSynchronised only for NUMERIC_INT; string
        // lists always set it.
        if (dynamic_cast<const FixedStringListParameterDescriptor*> (&d) != nullptr)
        {
            EXPECT_TRUE (row.engine) << "string lists always carry the engine flag";
        }
        else if (d.getType() == ParameterDescriptor::NUMERIC_INT)
        {
            EXPECT_EQ (d.isEngineSynchronised(), row.engine) << "engine synchronised";
        }
        else
        {
            EXPECT_FALSE (d.isEngineSynchronised());
        }

        for (const auto& [value, text] : row.texts)
            EXPECT_EQ (d.convertValueToText (Value::makeInt (value)), text) << "text of " << value;
        for (const auto& [text, value] : row.parses)
            EXPECT_EQ (d.convertTextToValue (text), Value::makeInt (value)) << "value of \"" << text << "\"";
        for (const auto& [value, stored] : row.stored)
            EXPECT_EQ (d.convertValueToStorage (Value::makeInt (value)), stored) << "stored form of " << value;
        for (const auto& [stored, value] : row.readBack)
            EXPECT_EQ (d.convertValueFromStorage (stored), Value::makeInt (value)) << "value of a stored form";
    }
}

void checkRowsCoverEntries (const std::vector<CatalogueRow>& rows, const DescriptorCatalogue::EntryList& entries)
{
    for (const auto* entry : entries)
    {
        std::size_t count = 0;
        for (const auto& row : rows)
            count += row.entry == entry ? 1 : 0;
        EXPECT_EQ (count, 1u) << "entry \"" << entry->getName() << "\" (id " << entry->getId() << ") has " << count << " rows";
    }
    for (const auto& row : rows)
    {
        bool listed = false;
        for (const auto* entry : entries)
            listed = listed || entry == row.entry;
        EXPECT_TRUE (listed) << "row \"" << row.name << "\" is not an entry of the area";
    }
}

void checkStringList (ParameterDescriptor& entry, const std::vector<std::string>& texts,
                      const std::vector<std::int32_t>& storedValues, std::int32_t unknownStored,
                      std::int32_t fallbackIndex)
{
    SCOPED_TRACE (std::string ("string list \"") + entry.getName() + "\"");
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const auto index = static_cast<std::int32_t> (i);
        const bool selectable = index >= entry.getMinInt() && index <= entry.getMaxInt();
        if (selectable)
        {
            EXPECT_EQ (entry.convertValueToText (Value::makeInt (index)), texts[i]) << "text of " << index;
            EXPECT_EQ (entry.convertTextToValue (texts[i]), Value::makeInt (index)) << "index of " << texts[i];
        }
        if (i < storedValues.size() && selectable)
        {
            EXPECT_EQ (entry.convertValueToStorage (Value::makeInt (index)), Value::makeInt (storedValues[i])) << "stored form of " << index;
            EXPECT_EQ (entry.convertValueFromStorage (Value::makeInt (storedValues[i])), Value::makeInt (index)) << "index of stored " << storedValues[i];
        }
    }
    EXPECT_EQ (entry.convertValueFromStorage (Value::makeInt (unknownStored)), Value::makeInt (fallbackIndex)) << "fallback of stored " << unknownStored;
}
} // namespace Corvane::Testing
