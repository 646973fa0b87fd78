/*
 * Loads the help texts embedded in the program and shows them while the mouse is over a component.
 * findHelpText looks in a cache keyed by base name and loads the section's resource on a miss,
 * parsing it line by line into keys and texts. registerNonParameterComponent stores the key as a
 * component property and attaches a listener shared by the section. On entry, that listener climbs
 * from the component to the first ancestor whose key has a text and hands the text to the
 * context's showHelpText.
 */
#include "common/Application/ApplicationHelpStrings.h"

#include "common/Application/ApplicationContext.h"

#include <BinaryData.h>

namespace Corvane::Common
{
namespace
{
const char* const helpKeyProperty = "HelpKeyString";

bool isSeparator (juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == ',';
}

/** Reads the text between the double quote at position and the next unescaped one, unescaped;
    position ends after the closing quote (or at the end of the line). */
juce::String readQuoted (const juce::String& line, int& position)
{
    juce::String text;
    ++position; // the opening quote

    while (position < line.length())
    {
        const auto c = line[position];

        if (c == '"')
        {
            ++position;
            break;
        }

        if (c == '\\' && position + 1 < line.length())
        {
            const auto next = line[position + 1];
            juce::juce_wchar replacement = 0;

            // Both the backslash and the character after it are consumed for these escapes. After
            // any other pair the backslash stays in the text and the next character is read on its
            // own.
            switch (next)
            {
                case '"': replacement = '"'; break;
                case '\'': replacement = '\''; break;
                case 't': replacement = '\t'; break;
                case 'r': replacement = '\r'; break;
                case 'n': replacement = '\n'; break;
                case '{': replacement = '{'; break;
                case '}': replacement = '}'; break;
                default: break;
            }

            if (replacement != 0)
            {
                text += juce::String::charToString (replacement);
                position += 2;
                continue;
            }
        }

        text += juce::String::charToString (c);
        ++position;
    }

    return text;
}

void skipSeparators (const juce::String& line, int& position)
{
    while (position < line.length() && isSeparator (line[position]))
        ++position;
}
} // namespace

ApplicationHelpStrings::NonParameterMouseListener::NonParameterMouseListener (ApplicationContext& owner, const juce::String& name)
    : context (owner), sectionName (name)
{
}

void ApplicationHelpStrings::NonParameterMouseListener::mouseEnter (const juce::MouseEvent& event)
{
    // Registration asks for the events of nested children too, so the walk can start at a child
    // and end at the registered parent. A key that has no text does not stop it.
    for (auto* component = event.eventComponent; component != nullptr; component = component->getParentComponent())
    {
        const auto key = component->getProperties()[helpKeyProperty].toString();

        if (key.isEmpty())
            continue;

        const auto text = context.getHelpStrings().findHelpText (sectionName, key, 0, {});

        if (text.isNotEmpty())
        {
            context.showHelpText (text);
            shownComponent = component;
            return;
        }
    }

    context.showHelpText ({});
}

void ApplicationHelpStrings::NonParameterMouseListener::mouseExit (const juce::MouseEvent& event)
{
    if (event.eventComponent == shownComponent)
    {
        context.showHelpText ({});
        shownComponent = nullptr;
    }
}

ApplicationHelpStrings::ApplicationHelpStrings (ApplicationContext& owner) : context (owner)
{
}

ApplicationHelpStrings::~ApplicationHelpStrings() = default;

juce::String ApplicationHelpStrings::getBaseName (const juce::String& sectionName) const
{
    // "Main (A/B)" becomes "MainAB_En", so section names that differ only in the removed
    // characters share one table.
    return sectionName.removeCharacters (" /().-") + "_" + language;
}

std::map<juce::String, juce::StringArray> ApplicationHelpStrings::parseHelpFile (const juce::String& content,
                                                                                  const juce::String& productName)
{
    std::map<juce::String, juce::StringArray> table;
    // A line ends at a line feed, a carriage return or both together.
    const auto lines = juce::StringArray::fromLines (content.replace ("\r\n", "\n").replaceCharacter ('\r', '\n'));

    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trim();

        if (! line.startsWithChar ('"'))
            continue;

        int position = 0;
        // Traced example: the line "Mode" { "Off", "On" } "X" gives the key Mode, the texts Off
        // and On and the product X, and is kept only when productName is X.
        const auto key = readQuoted (line, position);
        skipSeparators (line, position);

        juce::StringArray texts;

        if (position < line.length() && line[position] == '{')
        {
            ++position;

            for (;;)
            {
                skipSeparators (line, position);

                // The end of the line closes a list that has no closing brace, so the texts read
                // so far still count.
                if (position >= line.length() || line[position] == '}')
                {
                    if (position < line.length())
                        ++position;
                    break;
                }

                if (line[position] != '"')
                {
                    // Stepping over a stray character keeps the loop moving towards the end of the
                    // line.
                    ++position;
                    continue;
                }

                texts.add (readQuoted (line, position));
            }
        }
        else if (position < line.length() && line[position] == '"')
        {
            texts.add (readQuoted (line, position));
        }

        skipSeparators (line, position);
        juce::String product;

        if (position < line.length() && line[position] == '"')
            product = readQuoted (line, position);

        const bool allEmpty = std::all_of (texts.begin(), texts.end(), [] (const juce::String& t) { return t.isEmpty(); });

        // A stored entry therefore has at least one text, which findHelpText relies on when it
        // falls back to the first.
        if (key.isEmpty() || texts.isEmpty() || allEmpty || (product.isNotEmpty() && product != productName))
            continue;

        // With the same key on two usable lines, the later one replaces the earlier.
        table[key] = texts;
    }

    return table;
}

juce::String ApplicationHelpStrings::readHelpResource (const juce::String& resourceName) const
{
    int size = 0;
    // JUCE names an embedded resource after its file with the dot turned into an underscore, hence
    // the "_txt" ending that loadHelpFile appends.
    const char* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    return data != nullptr && size > 0 ? juce::String::fromUTF8 (data, size) : juce::String();
}

bool ApplicationHelpStrings::loadHelpFile (const juce::String& sectionName)
{
    const auto baseName = getBaseName (sectionName);
    const auto content = readHelpResource (baseName + "_txt");

    if (content.isEmpty())
        return false;

    auto table = parseHelpFile (content, context.getProductName());

    if (table.empty())
        return false;

    // Only a usable table is stored, so a section that failed to load is tried again at the next
    // lookup.
    sections[baseName] = std::move (table);
    return true;
}

juce::String ApplicationHelpStrings::findHelpText (const juce::String& sectionName, const juce::String& key, int index,
                                                   const juce::String& defaultText)
{
    const auto baseName = getBaseName (sectionName);
    auto section = sections.find (baseName);

    if (section == sections.end())
    {
        if (! loadHelpFile (sectionName))
            return defaultText;

        section = sections.find (baseName);

        if (section == sections.end())
            return defaultText;
    }

    const auto entry = section->second.find (key);

    if (entry == section->second.end())
        return defaultText;

    const auto& texts = entry->second;
    // With two texts, index 1 gives the second, while 2 or -1 gives the first.
    return juce::isPositiveAndBelow (index, texts.size()) ? texts[index] : texts[0];
}

void ApplicationHelpStrings::registerNonParameterComponent (juce::Component& component, const juce::String& sectionName,
                                                            const juce::String& helpKey)
{
    // The map owns one listener for each section name, and components hold only a plain pointer to
    // it. This object must therefore outlive the mouse events of the components registered here.
    auto& listener = mouseListeners[sectionName];

    if (listener == nullptr)
        listener = std::make_unique<NonParameterMouseListener> (context, sectionName);

    component.addMouseListener (listener.get(), true);
    component.getProperties().set (helpKeyProperty, helpKey);
}
} // namespace Corvane::Common
