/*
 * Checks a label that keeps its laid-out glyphs, and its variant with a copy and paste menu. The
 * first tests use a bare label with a look-and-feel and no instrument, looking at the cached
 * glyphs and at pixels of the painted result. The menu tests run on a connection, with a section
 * that is bound to the instrument's patch when a test calls setObject. They call mouseDown and
 * menuResult directly, so opening a menu and choosing from it are tested apart and without waiting
 * for a real menu.
 */
#include "WidgetTestSupport.h"

#include "../Parameter/ConnectionTestSupport.h"

#include "common/Parameter/ParameterModelSection.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/CopyableCachedGlyphLabel.h"

#include "Clipboard/Clipboard.h"

#include <set>

using namespace CorvaneEditorTest;
using Corvane::Common::CachedGlyphLabel;
using Corvane::Common::CommonLookAndFeel;

namespace
{
/** The number of text lines in a label's cache. */
int numCachedLines (const CachedGlyphLabel& label)
{
    // Glyphs on one line share a baseline, so the number of distinct values is the number of
    // lines. An empty cache gives 0. Converting to int merges baselines that differ by a fraction
    // of a pixel.
    std::set<int> baselines;
    auto glyphs = label.getCachedGlyphs();

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        baselines.insert ((int) glyphs.getGlyph (i).getBaselineY());

    return (int) baselines.size();
}

struct Fixture
{
    // Outline and background get fixed opaque colours that differ from the text grey, so a single
    // pixel or colour search tells which part was painted.
    Fixture()
    {
        label.setLookAndFeel (&lookAndFeel);
        label.setColour (juce::Label::outlineColourId, juce::Colour (0xff808080));
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff101010));
    }

    // The label refers to the look-and-feel, so it is detached before the members are destroyed.
    ~Fixture() { label.setLookAndFeel (nullptr); }

    CommonLookAndFeel lookAndFeel;
    CachedGlyphLabel label { "Cutoff frequency", juce::Font (11.0f), juce::Justification::centredLeft };
};
} // namespace

TEST (CachedGlyphLabel, LaysOutOnlyOnResizeAndTextChange)
{
    Fixture f;
    EXPECT_EQ (f.label.getName(), "Cutoff frequency");
    // Without a size nothing is laid out, and the right edge of the text reports 1, the value for
    // no text.
    EXPECT_EQ (f.label.getCachedGlyphs().getNumGlyphs(), 0);
    EXPECT_EQ (f.label.getCachedTextRight(), 1);

    f.label.setSize (200, 20);
    EXPECT_GT (f.label.getCachedGlyphs().getNumGlyphs(), 0);
    EXPECT_GT (f.label.getCachedTextRight(), 1);

    // A font change waits for the next text change.
    const int right = f.label.getCachedTextRight();
    f.label.setFont (juce::Font (20.0f));
    EXPECT_EQ (f.label.getCachedTextRight(), right);
    // The added character makes this a real text change, and the layout it causes also takes up
    // the font height of 20 set before.
    f.label.setText ("Cutoff frequency!", juce::dontSendNotification);
    EXPECT_GT (f.label.getCachedTextRight(), right);
}

TEST (CachedGlyphLabel, EmptyTextOrNoAreaPaintsBackgroundAndOutlineOnly)
{
    struct Case
    {
        const char* text;
        juce::BorderSize<int> border;
    };

    // The first case has room but no text. The second has text but no room: borders of 30 left and
    // 30 right use up the whole width of 60.
    for (const auto& c : { Case { "", juce::BorderSize<int> (0) }, Case { "Cutoff", juce::BorderSize<int> (0, 30, 0, 30) } })
    {
        Fixture f;
        f.label.setBorderSize (c.border);
        f.label.setText (c.text, juce::dontSendNotification);
        f.label.setSize (60, 20);
        EXPECT_EQ (f.label.getCachedGlyphs().getNumGlyphs(), 0) << c.text;

        // The snapshot is named after the part that is not empty-handed: "border" when there is
        // text, "text" when there is none.
        const auto image = snapshot (f.label, juce::String ("CachedGlyphLabel-empty-") + (*c.text ? "border" : "text"));
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff808080u);
        EXPECT_FALSE (containsColour (image, juce::Colour (CommonLookAndFeel::textGrey)));
    }
}

TEST (CachedGlyphLabel, FitsAsManyLinesAsTheHeightHolds)
{
    Fixture f;
    f.label.setText ("a long caption that needs more than one line", juce::dontSendNotification);
    // 25 / 11 is about 2.3, so two lines fit although the caption would need more at this width.
    f.label.setSize (60, 25); // more than two font heights of 11
    EXPECT_EQ (numCachedLines (f.label), 2);
    // 8 / 11 is below 1, yet the line count does not drop to 0, so a low label still shows its
    // text.
    f.label.setSize (60, 8); // less than one font height: still one line
    EXPECT_EQ (numCachedLines (f.label), 1);
    EXPECT_GT (f.label.getCachedGlyphs().getNumGlyphs(), 0);
}

TEST (CachedGlyphLabel, DisabledColoursAndEditorState)
{
    Fixture f;
    // Large letters with straight strokes have pixels fully covered by the text colour. Small text
    // could consist of blended edge pixels alone, and the exact colour search would miss it.
    f.label.setFont (juce::Font (30.0f));
    f.label.setText ("HHH", juce::dontSendNotification);
    f.label.setSize (120, 40);
    const auto enabled = snapshot (f.label, "CachedGlyphLabel-enabled");
    EXPECT_TRUE (containsColour (enabled, juce::Colour (CommonLookAndFeel::textGrey)));

    f.label.setEnabled (false);
    EXPECT_EQ (f.label.getTextColour().getARGB(), 0xff686868u);
    // Disabling scales the outline: 0x80 is 128, times 0.714 is 91.4, which gives the 0x5b
    // expected in the corner pixel below.
    EXPECT_EQ (f.label.getOutlineColour().getARGB(), CommonLookAndFeel::scaled (juce::Colour (0xff808080), 0.71428573f).getARGB());
    const auto disabled = snapshot (f.label, "CachedGlyphLabel-disabled");
    EXPECT_EQ (disabled.getPixelAt (0, 0).getARGB(), 0xff5b5b5bu);
    EXPECT_TRUE (containsColour (disabled, juce::Colour (0xff686868)));

    // With the editor showing, only background and outline are painted by the label.
    f.label.setEnabled (true);
    f.label.setEditable (true);
    f.label.showEditor();
    ASSERT_NE (f.label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (f.label.getCurrentTextEditor()->getBounds(), f.label.getLocalBounds());
    // Calling paint directly leaves out the child text editor, so the image holds what the label
    // itself draws.
    juce::Image image (juce::Image::ARGB, 120, 40, true);
    juce::Graphics g (image);
    f.label.paint (g);
    EXPECT_FALSE (containsColour (image, juce::Colour (CommonLookAndFeel::textGrey)));
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff808080u);
    // Passing true discards what the editor holds, so the label's text stays as it was.
    f.label.hideEditor (true);
}

//==============================================================================
namespace
{
/** The "Patch" section, named for the clipboard. */
class PatchSection : public TestSection
{
public:
    explicit PatchSection (Corvane::Common::ApplicationContext* owner) : TestSection (owner, "Patch") {}
};

class CopyableLabelTest : public ConnectionTest
{
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();

        // A fatal failure in the base SetUp returns from that function alone, so it must be
        // checked here before the context is used.
        if (HasFatalFailure())
            return;

        context->initialise ("Widget Tests", "1.0");
        // The section is created before the label, which takes a plain pointer to it; TearDown
        // therefore releases the label first.
        section = std::make_unique<PatchSection> (context.get());
        label = std::make_unique<Corvane::Common::CopyableCachedGlyphLabel> (section.get(), "Patch", juce::Font (11.0f),
                                                                              juce::Justification::centred);
        label->setSize (80, 20);
    }

    void TearDown() override
    {
        label.reset();
        section.reset();
        ConnectionTest::TearDown();
    }

    // Hands the label a press inside its 80 by 20 area without going through the desktop's mouse
    // handling.
    void click (bool right)
    {
        label->mouseDown (mouseEventAt (*label, { 5.0f, 5.0f },
                                        right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier));
    }

    std::unique_ptr<PatchSection> section;
    std::unique_ptr<Corvane::Common::CopyableCachedGlyphLabel> label;
};
} // namespace

TEST_F (CopyableLabelTest, OpensACopyMenuOnlyOnARightClickWhileBound)
{
    click (true);
    EXPECT_FALSE (label->isMenuOpen()); // no target yet

    section->setObject (remote ("|Patch"));
    click (false);
    EXPECT_FALSE (label->isMenuOpen());

    // Building the menu does not show it, so its items can be read while isMenuOpen stays false.
    auto menu = label->createMenu();
    ASSERT_NE (menu, nullptr);
    juce::PopupMenu::MenuItemIterator items (*menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 4100);
    EXPECT_EQ (items.getItem().text, "Copy Patch");
    EXPECT_FALSE (items.next()); // the clipboard holds nothing that fits

    click (true);
    EXPECT_TRUE (label->isMenuOpen());
    // The menu's own answer would arrive later through the message loop. Result 0, which JUCE
    // reports for a dismissed menu, is passed by hand instead.
    juce::PopupMenu::dismissAllActiveMenus();
    label->menuResult (0);
    EXPECT_FALSE (label->isMenuOpen());
}

TEST_F (CopyableLabelTest, ResultsCallCopyAndPasteOnTheTarget)
{
    /** Records what the menu asks of it; the clipboard always fits. */
    struct RecordingLabel : Corvane::Common::CopyableCachedGlyphLabel
    {
        using CopyableCachedGlyphLabel::CopyableCachedGlyphLabel;
        // Forces the paste item to appear without first putting something on the clipboard.
        bool canPaste (const Corvane::ObjectReference<Corvane::Object>&) override { return true; }
        void copy (const Corvane::ObjectReference<Corvane::Object>& t) override { calls.push_back ("copy " + std::string (t->getName())); }
        void paste (const Corvane::ObjectReference<Corvane::Object>& t) override { calls.push_back ("paste " + std::string (t->getName())); }
        std::vector<std::string> calls;
    };

    section->setObject (remote ("|Patch"));
    RecordingLabel recording (section.get(), "Patch", juce::Font (11.0f), juce::Justification::centred);
    auto menu = recording.createMenu();
    ASSERT_NE (menu, nullptr);
    juce::PopupMenu::MenuItemIterator items (*menu);
    // Two steps: the first item is the copy item, the second the paste item under test.
    ASSERT_TRUE (items.next());
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 4101);
    EXPECT_EQ (items.getItem().text, "Paste Patch");

    // 0 is a dismissed menu and 7 an id the menu does not use; neither may add a call to the two
    // expected ones.
    for (int result : { 4100, 4101, 0, 7 })
        recording.menuResult (result);

    EXPECT_EQ (recording.calls, (std::vector<std::string> { "copy Patch", "paste Patch" }));
}

TEST_F (CopyableLabelTest, AResultAfterTheTargetWentAwayLetsTheNextMenuOpen)
{
    section->setObject (remote ("|Patch"));
    click (true);
    ASSERT_TRUE (label->isMenuOpen());
    juce::PopupMenu::dismissAllActiveMenus();

    // The target goes away while the menu still counts as open. The late copy result must clear
    // that state without copying anything, or the next right click would be refused.
    section->setObject (nullptr);
    label->menuResult (4100);
    EXPECT_FALSE (label->isMenuOpen());
    EXPECT_TRUE (context->getClipboard()->getHeldTypeName().empty());

    section->setObject (remote ("|Patch"));
    click (true);
    EXPECT_TRUE (label->isMenuOpen());
    juce::PopupMenu::dismissAllActiveMenus();
}
