// The layer page and the product's mixer and oscillator panels, unbound: layouts and what shows.

#include "EditorTestEnvironment.h"
#include "Snapshots.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Panels/ArpeggiatorComponent.h"
#include "common/Panels/FilterComponent.h"
#include "common/Panels/PitchComponent.h"
#include "common/Panels/ProgramComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/MixerComponent.h"
#include "product/Panels/OscillatorComponent.h"
#include "product/Panels/SonavexLayerComponent.h"
#include "product/Panels/WaveSequenceComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ParameterConnection;
using Corvane::Sonavex::MixerComponent;
using Corvane::Sonavex::OscillatorComponent;
using Corvane::Sonavex::SonavexLayerComponent;
using R = juce::Rectangle<int>;

// The panels under test are locals built from the owner and model held here, so they are gone
// before those members are. Nothing is connected to an instrument, so every check can read its
// result at once, without waiting.
class SonavexLayerComponentTest : public ::testing::Test
{
protected:
    // JUCE doesn't take ownership of the default look-and-feel. TearDown therefore hands back
    // nullptr while the member still exists; otherwise a later test could meet a default whose
    // object died with this fixture.
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // Index 0 is layer A and index 1 layer B, the same numbering the page takes as its last
    // argument.
    Corvane::Sonavex::SonavexParameterModel::Layer& layer (int index) { return model.getPerformance().getLayerModel (index); }
    // Always the patch of layer A's program; the page test, which works on layer B, goes through
    // layer (1) instead.
    Corvane::Sonavex::SonavexParameterModel::Patch& patch() { return layer (0).getProgram().getPatch(); }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::DatabasePopupOwner owner;
    Corvane::Sonavex::SonavexParameterModel model;
};
} // namespace

TEST_F (SonavexLayerComponentTest, ThePageLaysOutItsSixPanelsAndClampsNarrowAndLowPages)
{
    // The layer goes in twice, as model and as number, and the two must agree. The checks below
    // see both arrive: the section models prove the first, the wave sequence editor's layer index
    // the second.
    SonavexLayerComponent page (owner, nullptr, nullptr, layer (1), 1);

    struct Case
    {
        int width, height;
        R program, pitch, filter, arpeggiator, mixer, oscillator;
    };

    // Columns of 400, 400 and 320 px are parted by 2 px, so they start at 0, 402 and 804 and end
    // at 1124. Down the page the top band takes 285, the gap 2 and the oscillator 285, which makes
    // 572. Within the band, 170 + 2 + 113 and 118 + 2 + 165 both fill 285. In the 250 px high case
    // the band shrinks to 250, leaving the pitch panel 250 - 172 = 78 px and the oscillator none.
    const Case cases[] = {
        { 1126, 572, { 0, 0, 400, 170 }, { 0, 172, 400, 113 }, { 402, 0, 400, 285 }, { 804, 0, 320, 118 }, { 804, 120, 320, 165 },
          { 0, 287, 1126, 285 } },
        // Narrower than 804: the third column has no width; than 400: neither has the filter.
        { 700, 300, { 0, 0, 400, 170 }, { 0, 172, 400, 113 }, { 402, 0, 298, 285 }, { 700, 0, 0, 118 }, { 700, 120, 0, 165 },
          { 0, 287, 700, 13 } },
        { 390, 250, { 0, 0, 390, 170 }, { 0, 172, 390, 78 }, { 390, 0, 0, 250 }, { 390, 0, 0, 118 }, { 390, 120, 0, 130 },
          { 0, 250, 390, 0 } },
        // The top band never grows beyond 285 px.
        { 1200, 900, { 0, 0, 400, 170 }, { 0, 172, 400, 113 }, { 402, 0, 400, 285 }, { 804, 0, 320, 118 }, { 804, 120, 320, 165 },
          { 0, 287, 1200, 285 } },
    };

    // One page goes through all the sizes, so the last case also shows that panels squeezed to
    // nothing at 390 px get their full size back.
    for (const auto& c : cases)
    {
        // setSize calls resized() before it returns, so the bounds can be read straight away.
        page.setSize (c.width, c.height);
        const auto size = juce::String (c.width) + " x " + juce::String (c.height);
        EXPECT_EQ (page.getProgramPanel().getBounds(), c.program) << size;
        EXPECT_EQ (page.getPitchPanel().getBounds(), c.pitch) << size;
        EXPECT_EQ (page.getFilterPanel().getBounds(), c.filter) << size;
        EXPECT_EQ (page.getArpeggiatorPanel().getBounds(), c.arpeggiator) << size;
        EXPECT_EQ (page.getMixerPanel().getBounds(), c.mixer) << size;
        EXPECT_EQ (page.getOscillatorPanel().getBounds(), c.oscillator) << size;
    }

    // The panels edit layer B's sections; the pitch panel's Random knob edits the program's random pitch.
    auto& program = layer (1).getProgram();
    // These compare addresses, not contents: a panel bound to an equal section of another layer
    // would fail.
    EXPECT_EQ (page.getProgramPanel().getSectionModel(), &program);
    EXPECT_EQ (page.getArpeggiatorPanel().getSectionModel(), &layer (1).getArpeggiatorModel());
    EXPECT_EQ (page.getFilterPanel().getSectionModel(), &program.getPatch().getFilterModel());
    EXPECT_EQ (page.getPitchPanel().getSectionModel(), program.getPatch().getPitchModel());
    EXPECT_EQ (page.getPitchPanel().getKnob (5).getConnection(), program.getConnection ("Random Pitch"));
    EXPECT_EQ (page.getPitchPanel().getTitleLabel().getText(), "");
    // Asking for the wave sequence editor creates it here. It belongs to the oscillator panel, so
    // the page still counts six children below.
    EXPECT_EQ (&page.getOscillatorPanel().getWaveSequenceEditor().getModel(), &program.getPatch().getOscillatorModel().getWaveSequenceModel());
    EXPECT_EQ (page.getOscillatorPanel().getWaveSequenceEditor().getLayerIndex(), 1);
    EXPECT_EQ (page.getMixerPanel().getAmp().getSectionModel(), program.getPatch().getSubsection ("Amp"));

    // Panels come and go in the order of the page: program first.
    ASSERT_EQ (page.getNumChildComponents(), 6);
    // Only the two ends of the child order are pinned: the program panel at the back, the pitch
    // panel in front of the others.
    EXPECT_EQ (page.getChildComponent (0), &page.getProgramPanel());
    EXPECT_EQ (page.getChildComponent (5), &page.getPitchPanel());
}

TEST_F (SonavexLayerComponentTest, TheMixerSplitsIntoTheAmpPartAndTheProgramLevelColumn)
{
    MixerComponent mixer (nullptr, layer (0).getProgram());
    mixer.setSize (320, 165);

    auto& amp = mixer.getAmp();
    // The 320 px width less 5 px at either side leaves 310, split as 151 + 3 + 2 + 3 + 151. The
    // content starts at 28 and is 132 high, ending 5 px above the lower edge at 165.
    EXPECT_EQ (amp.getBounds(), R (5, 28, 151, 132));
    EXPECT_EQ (mixer.getDivider().getBounds(), R (159, 28, 2, 132));
    EXPECT_EQ (mixer.getProgramLevel().getBounds(), R (164, 28, 151, 69));
    EXPECT_EQ (mixer.getPan().getBounds(), R (164, 101, 151, 18));
    // Centred in the right column: 164 + 30 = 194, and 30 px remain after its 91.
    EXPECT_EQ (mixer.getRandomPan().getBounds(), R (194, 121, 91, 18));
    // From here the bounds are relative to the amp part, not the mixer. Slider 0 at 73 thus lies
    // at 28 + 73 = 101 in the mixer, level with Pan.
    EXPECT_EQ (amp.getLevelKnob().getBounds(), R (0, 0, 151, 69));
    EXPECT_EQ (amp.getSlider (0).getBounds(), R (0, 73, 151, 18));
    EXPECT_EQ (amp.getSlider (1).getBounds(), R (0, 91, 151, 18));
    EXPECT_EQ (amp.getSlider (2).getBounds(), R (0, 109, 151, 18));

    // Captions, and the Random Pan toggle reads its name in both states.
    EXPECT_EQ (mixer.getProgramLevel().getCaption()->getText(), "Program Level");
    EXPECT_EQ (amp.getLevelKnob().getCaption()->getText(), "Amp");
    EXPECT_EQ (amp.getSlider (2).getCaption()->getText(), "KT");
    EXPECT_EQ (amp.getSlider (1).getCaptionWidth(), 28);
    EXPECT_EQ (mixer.getRandomPan().getButtonText(), "Random Pan");
    mixer.getRandomPan().setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (mixer.getRandomPan().getButtonText(), "Random Pan");

    auto* ampSection = patch().getSubsection ("Amp");
    juce::Array<ParameterConnection*> modulatable;
    amp.getModulatableConnections (modulatable);
    // Array comparison includes order and length, so Level must come before Velocity and the KT
    // slider's connection must not appear.
    const juce::Array<ParameterConnection*> expected { ampSection->getConnection ("Level"), ampSection->getConnection ("Velocity") };
    EXPECT_EQ (modulatable, expected);
    // Emptied so that the amp part's two entries can't mix with the mixer's own list, which holds
    // Pan alone.
    modulatable.clear();
    mixer.getModulatableConnections (modulatable);
    EXPECT_EQ (modulatable, juce::Array<ParameterConnection*> { patch().getSubsection ("Output")->getConnection ("Pan") });

    // Less than the two 5 px margins together: 6 - 10 would be negative, and no child may end up
    // with such a size.
    mixer.setSize (6, 6);

    for (auto* child : mixer.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << child->getBounds().toString();
}

TEST_F (SonavexLayerComponentTest, TheOscillatorShowsTheMultisampleEditorWhileTypeReadsZero)
{
    OscillatorComponent oscillator (owner, nullptr, nullptr, patch().getOscillatorModel(), 0);
    oscillator.setSize (1126, 285);

    // Taken from the panel instead of written as a number, so the Mode check holds whatever width
    // the title has.
    const int t = oscillator.getTitleEnd();
    EXPECT_EQ (oscillator.getModeEdit().getBounds(), R (t + 5, 5, 143, 18));
    EXPECT_EQ (oscillator.getModeEdit().getCaption()->getText(), "Mode");

    // Unbound, Type reads 0: the multisample editor; the wave sequence editor is made only when
    // asked for, hidden, in the same area.
    auto& multiSample = oscillator.getMultiSampleEditor();
    EXPECT_TRUE (multiSample.isVisible());
    // Has to stand before the first getWaveSequenceEditor() call, because that call creates the
    // editor whose absence is checked here.
    EXPECT_FALSE (oscillator.hasWaveSequenceEditor());
    EXPECT_FALSE (oscillator.getWaveSequenceEditor().isVisible());
    // Both editors fill the panel inside its margins: 1126 - 10 = 1116 wide and 285 - 23 - 5 = 257
    // high.
    EXPECT_EQ (multiSample.getBounds(), R (5, 23, 1116, 257));
    EXPECT_EQ (oscillator.getWaveSequenceEditor().getBounds(), R (5, 23, 1116, 257));

    // Relative to the multisample editor. The rows are 18 px high and 5 px apart, at 5, 28 and 51;
    // the selector starts where the 80 px caption ends, at 85.
    EXPECT_EQ (multiSample.getCaption().getBounds(), R (5, 5, 80, 18));
    EXPECT_EQ (multiSample.getSelector().getBounds(), R (85, 5, 200, 18));
    EXPECT_EQ (multiSample.getChannelSelect().getBounds(), R (5, 28, 165, 18));
    EXPECT_EQ (multiSample.getStartOffset().getBounds(), R (5, 51, 135, 18));
    EXPECT_EQ (multiSample.getChannelSelect().getCaptionWidth(), 80);
    EXPECT_EQ (multiSample.getStartOffset().getConnection(), patch().getOscillatorModel().getConnection ("Start Offset"));

    // Narrower than 10 px: every child without width.
    oscillator.setSize (8, 285);

    for (auto* child : oscillator.getChildren())
        EXPECT_EQ (child->getWidth(), 0) << child->getName();

    // Sized directly, since the panel has just left the editor no width and its own narrow layout
    // needs a separate check.
    multiSample.setSize (8, 100);

    for (auto* child : multiSample.getChildren())
        EXPECT_EQ (child->getWidth(), 0);
}
} // namespace CorvaneEditorTest
