/*
 * Matches text against a bus's name and aliases by comparing upper-cased forms, with the aliases
 * converted once at construction.
 */
#include "Mixer/AudioBus.h"

#include <locale>

namespace Corvane
{
AudioBus::AudioBus (std::string busName, std::string busDisplayName, std::initializer_list<const char*> busAliases)
    : name (std::move (busName)), displayName (std::move (busDisplayName))
{
    // Conversion uses the global locale in force now, while isKnownAs converts its text with the
    // locale at that later moment.
    for (const auto* alias : busAliases)
        aliases.insert (toUpperCase (alias));
}

bool AudioBus::isKnownAs (const std::string& text) const
{
    const auto upper = toUpperCase (text);
    return toUpperCase (name) == upper || aliases.count (upper) != 0;
}

std::string AudioBus::toUpperCase (const std::string& text)
{
    const auto& facet = std::use_facet<std::ctype<char>> (std::locale());
    auto upper = text;

    for (auto& c : upper)
        c = facet.toupper (c);

    return upper;
}
} // namespace Corvane
