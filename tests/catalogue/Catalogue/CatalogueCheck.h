#pragma once

#include "Catalogue/DescriptorCatalogue.h"
#include "Parameter/ParameterDescriptor.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Rows leave most fields at their defaults on purpose; g++ would warn about every omitted one.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Corvane::Testing
{
/** One catalogue entry as the tables give it. Rows are best written with designated
    initialisers; the lists of samples may stay empty. */
struct CatalogueRow
{
    /** The entry (through its area's accessor). */
    ParameterDescriptor* entry = nullptr;
    /** The exact name. */
    std::string name;
    /** The class without "Corvane::", e.g. "PercentParameterDescriptor",
        "BPMParameterDescriptors::BPMParameterDescriptor"; file-local classes by their own name. */
    std::string className;
    /** getMinInt .. getMaxInt. */
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    /** getUnitText. */
    std::string unit;
    /** getType. */
    ParameterDescriptor::ParameterType type = ParameterDescriptor::NUMERIC_INT;
    /** Owns a modulation-intensity descriptor named after it. */
    bool modulatable = false;
    /** The engine flag: isEngineSynchronised for NUMERIC_INT; always set for string lists. */
    bool engine = false;
    /** getStepSize. */
    std::int32_t step = 1;
    /** getMaxTextLength, or -1 to leave it unchecked. */
    std::int32_t maxTextLength = -1;
    /** Value -> convertValueToText. */
    std::vector<std::pair<std::int32_t, std::string>> texts;
    /** Text -> convertTextToValue (an int). */
    std::vector<std::pair<std::string, std::int32_t>> parses;
    /** Value -> convertValueToStorage. */
    std::vector<std::pair<std::int32_t, Value>> stored;
    /** Stored form -> convertValueFromStorage (an int). */
    std::vector<std::pair<Value, std::int32_t>> readBack;
};

/** The dynamic class of a descriptor without "Corvane::" and "(anonymous namespace)::". */
std::string descriptorClassName (const ParameterDescriptor& descriptor);

/** Checks every field of every row with EXPECT_*, naming the row in failures. */
void checkCatalogueRows (const std::vector<CatalogueRow>& rows);

/** Checks that the rows name each entry of the list exactly once and nothing else. */
void checkRowsCoverEntries (const std::vector<CatalogueRow>& rows, const DescriptorCatalogue::EntryList& entries);

/** The texts of a string-list entry checked against `texts` (index order, starting at 0), with
    the stored value of each index and the fallback of a stored value that no index has. */
void checkStringList (ParameterDescriptor& entry, const std::vector<std::string>& texts,
                      const std::vector<std::int32_t>& storedValues, std::int32_t unknownStored,
                      std::int32_t fallbackIndex);
} // namespace Corvane::Testing
