#pragma once

#include "Catalogue/Tables/EffectEditLabels.h"
#include "Catalogue/Tables/EffectTypeEntry.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{
/** The effect types each effect slot offers and the labels of their quick-edit controls.
    Filled and read on the message thread only. */
class EffectTypeTable
{
public:
    /** An empty table: no groups and no labels. */
    EffectTypeTable() = default;

    /** After filling, exactly four entry lists indexed by EffectGroup. */
    std::vector<std::vector<EffectTypeEntry>> groups;

    /** Quick-edit labels by effect type name (byte-wise). */
    std::map<std::string, EffectEditLabels, std::less<>> editLabels;

    /** Enters the name with default labels when absent, then sets all three labels. */
    void setEditLabels (std::string_view effectName, const char* edit1, const char* edit2, const char* edit3);

    /** The process-wide table: empty until getEffectTypeTable has filled it. */
    static EffectTypeTable& getInstance();
};

/** Fills the process-wide table with the four groups and every label record; repeating it changes nothing. */
void getEffectTypeTable();

/** The labels stored for exactly this name; the labels of "Off" when the name is absent. */
const EffectEditLabels& findEffectTypeByName (const EffectTypeTable& table, std::string_view effectName);

/** The first group holding an entry whose trimmed name equals `name`; 0 when none does. */
EffectGroup findEffectGroupByName (const EffectTypeTable& table, std::string_view name);

/** The text without its trailing characters from the set " (All)"; unchanged when empty or made only of them. */
std::string trimAllSuffix (std::string_view text);
} // namespace Corvane
