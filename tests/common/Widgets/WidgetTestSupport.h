#pragma once

// What the widget tests share: component snapshots kept as PNG files of the test run, pixel
// helpers, and synthesised mouse events for handlers that are called directly.

#include "EditorTestEnvironment.h"
#include "DesktopInput.h"
#include "Snapshots.h"
#include "PointerLock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
/** Whether any pixel of image inside area has colour (exactly, alpha included). */
inline bool containsColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;

    return false;
}

/** Whether two images are the same size and equal pixel for pixel. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** A wheel movement. */
inline juce::MouseWheelDetails wheel (float deltaX, float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}
} // namespace CorvaneEditorTest

//==============================================================================
#include "../Parameter/ConnectionTestSupport.h"

#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include "Undo/UndoManagerBase.h"

namespace CorvaneEditorTest
{
/** A connected context that keeps the help texts it was asked to show and answers the source
    table it is given. */
class HelpRecordingContext : public ConnectedContext
{
public:
    using ConnectedContext::ConnectedContext;
    void showHelpText (const juce::String& text) override { helpTexts.add (text); }
    Corvane::CommonPanel::ModulationSources* getModulationSources() override { return modulationSources; }
    juce::StringArray helpTexts;
    Corvane::CommonPanel::ModulationSources* modulationSources = nullptr;
};

/** Connections to the fixture's "Patch" parameters. */
class WidgetSection : public TestSection
{
public:
    explicit WidgetSection (Corvane::Common::ApplicationContext* owner) : TestSection (owner, "Patch")
    {
        addConnections (makeConnectionEntry (this, &cutoff, "Cutoff", "Patch|Cutoff"),
                        makeConnectionEntry (this, &level, "Level", "Patch|Level"),
                        makeConnectionEntry (this, &mode, "Mode", "Patch|Mode"),
                        makeConnectionEntry (this, &pan, "Pan", "Patch|Amp|Pan"));
    }

    Corvane::Common::ModulatableParameterConnection cutoff;
    Corvane::Common::ParameterConnection level { false, true };
    Corvane::Common::ParameterConnection mode { false, true };
    Corvane::Common::ParameterConnection pan { false, true };
};

/** Fixture: the instrument, a connected context, bound connections, a modulation manager and the
    common look-and-feel as the default of every widget. */
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        ASSERT_TRUE (instrument.isReady());
        context = std::make_unique<HelpRecordingContext> (instrument);
        section = std::make_unique<WidgetSection> (context.get());
        section->rebindObjects (context->getClient()->getObject ("|"));
        ASSERT_NE (section->cutoff.getObject(), nullptr);
        undoManager = section->cutoff.getObject()->getUndoManager();
        ASSERT_NE (undoManager, nullptr);
        settle();
    }

    void TearDown() override
    {
        section.reset();
        context.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** Waits for the instrument's notifications and runs the message loop. */
    void settle()
    {
        context->getClient()->checkpoint (CorvaneTest::eventDeadlineMs);
        runMessageLoopFor (20);
    }

    /** The server-side value of a parameter. */
    int serverValue (Corvane::Object& parameter)
    {
        int value = 0;
        instrument.changeTree ([&] { value = parameter.getValue().getInt(); });
        return value;
    }

    /** The server-side object at a path below "Patch". */
    Corvane::Object& serverObject (const char* path)
    {
        Corvane::Object* found = &instrument.patch();
        instrument.changeTree (
            [&]
            {
                for (const auto& name : juce::StringArray::fromTokens (path, "|", {}))
                    found = found != nullptr ? found->getChildByName (name.toRawUTF8()) : nullptr;
            });
        EXPECT_NE (found, nullptr) << path;
        return *found;
    }

    /** Sets a parameter on the server, as another client would. */
    void setOnServer (Corvane::Object& parameter, int value)
    {
        instrument.changeTree ([&] { parameter.setValue (Corvane::Value::makeInt (value), 0); });
    }

    /** The undo entries named so far on the server, oldest first. */
    std::vector<std::string> undoNames()
    {
        settle();
        std::vector<std::string> names;
        auto& history = instrument.getPatchUndoManager();
        instrument.changeTree (
            [&]
            {
                while (history.canUndo())
                {
                    names.insert (names.begin(), history.getUndoDescription());
                    history.undo();
                }
            });

        return names;
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    InstrumentFixture instrument;
    std::unique_ptr<HelpRecordingContext> context;
    std::unique_ptr<WidgetSection> section;
    Corvane::UndoManagerBase* undoManager = nullptr;
    Corvane::Common::ModulationManagerComponent manager;
};
} // namespace CorvaneEditorTest
