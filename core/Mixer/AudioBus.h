#pragma once

#include <set>
#include <string>

namespace Corvane
{
/** One physical audio bus of the instrument: the name that stored identifiers use as its key,
    the name shown to the user, and further names under which stored identifiers still find it. */
class AudioBus
{
public:
    /** A bus with its key name, display name and aliases (upper-cased here). */
    AudioBus (std::string name, std::string displayName, std::initializer_list<const char*> aliases = {});

    /** Destroys the bus. */
    virtual ~AudioBus() = default;

    /** The key of the bus in stored identifiers ("Main"). */
    const std::string& getName() const noexcept { return name; }
    /** The text selectors show ("Main Out"). */
    const std::string& getDisplayName() const noexcept { return displayName; }
    /** The further keys, in upper case. */
    const std::set<std::string>& getAliases() const noexcept { return aliases; }

    /** True when the text is the name ignoring case, or one of the aliases ignoring case. */
    bool isKnownAs (const std::string& text) const;

    /** The text upper-cased character by character with the global locale's mapping. */
    static std::string toUpperCase (const std::string& text);

private:
    std::string name;
    std::string displayName;
    std::set<std::string> aliases;
};

/** An output bus of the instrument. */
using AudioOutput = AudioBus;
/** An input bus of the instrument. */
using AudioInput = AudioBus;
} // namespace Corvane
