#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabaseMetadataComponent.h"

#include <gtest/gtest.h>

using MetadataComboBox = Corvane::Common::DatabaseMetadataComponent::MetadataComboBox;

namespace
{
/** Categories for data type 1 only, unsorted and with an empty name. */
class CategoryContext : public Corvane::Common::ApplicationContext
{
public:
    juce::String getProductName() const override { return "test"; }
    juce::StringArray getCategoryNames (int type, const juce::String&) const override
    {
        return type == 1 ? juce::StringArray ({ "Lead", "", "Bass" }) : juce::StringArray();
    }
};

/** The items of box as "id text". */
juce::StringArray itemsOf (juce::ComboBox& box)
{
    juce::StringArray items;

    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));

    return items;
}
} // namespace

TEST (MetadataComboBox, ListsTheCategoriesWithTheCurrentValue)
{
    struct Case
    {
        int type;
        const char* value;
        juce::StringArray items;
        const char* text;
        bool multiple;
    };

    const Case cases[] = {
        { 2, "Bass", {}, "", false }, // no categories: not even "None"
        { 1, "Bass", { "1 None", "3 Bass", "4 Lead" }, "Bass", false }, // the empty name uses up id 2
        { 1, "Pad", { "1 Pad", "2 None", "4 Bass", "5 Lead" }, "Pad", false },
        { 1, "", { "1 None", "3 Bass", "4 Lead" }, "None", false },
        { 1, "<Multiple Values>", { "1 <Multiple Values>", "2 None", "4 Bass", "5 Lead" }, "<Multiple Values>", true },
        { 1, "bass", { "1 bass", "2 None", "4 Bass", "5 Lead" }, "bass", false }, // names compare case-sensitively
    };

    CategoryContext context;
    MetadataComboBox box ("Category1");

    for (const auto& c : cases)
    {
        box.setup (&context, c.type, {}, c.value);
        EXPECT_EQ (itemsOf (box), c.items) << c.type << " '" << c.value << "'";
        EXPECT_EQ (box.getText(), juce::String (c.text)) << c.value;

        if (! c.items.isEmpty())
        {
            EXPECT_EQ (box.hasMultipleValues(), c.multiple) << c.value;
        }
    }
}

TEST (MetadataComboBox, ItsTextKeepsItsColourWhenDisabled)
{
    juce::LookAndFeel_V4 look;
    look.setColour (juce::Label::textColourId, juce::Colour (0xff123456));
    MetadataComboBox box;
    auto* label = new juce::Label();
    label->setComponentID ("ComboBoxCachedGlyphLabel");
    box.addChildComponent (label);
    box.setLookAndFeel (&look);
    EXPECT_EQ (label->findColour (37), juce::Colour (0xff123456));
    box.setLookAndFeel (nullptr);
    box.removeChildComponent (label);
    delete label;
}
