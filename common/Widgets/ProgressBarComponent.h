#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Corvane::Common
{
/** A thin bar showing a fraction done. Any thread may set the value; the bar repaints on the
    message thread. */
class ProgressBarComponent : public juce::Component, private juce::AsyncUpdater, private juce::Timer
{
public:
    /** A bar at 0. */
    ProgressBarComponent();
    /** Cancels a pending repaint. */
    ~ProgressBarComponent() override;

    /** Sets the fraction (0 to 1) and asks for a repaint; from any thread. */
    void setProgress (double value);
    /** The fraction shown. */
    double getProgress() const noexcept { return progress.load(); }

    /** The track in colour 43, the done part in colour 44, inset by 2 pixels. */
    void paint (juce::Graphics& g) override;

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;

    std::atomic<double> progress { 0.0 };
};
} // namespace Corvane::Common
