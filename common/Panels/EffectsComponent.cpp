#include "common/Panels/EffectsComponent.h"

namespace Corvane::Common
{
EffectsComponent::EffectsComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, EffectParameterModel& preEffect,
                                    EffectParameterModel& modulationEffect, EffectParameterModel& delay, EffectParameterModel& reverb,
                                    EqParameterModel& eq)
    : ComponentWithModulationsBase (manager)
{
    preEffectPanel = std::make_unique<InsertEffectComponent> ("Pre FX", popupOwner, manager, preEffect);
    addAndMakeVisible (*preEffectPanel);
    modulationEffectPanel = std::make_unique<InsertEffectComponent> ("Mod FX", popupOwner, manager, modulationEffect);
    addAndMakeVisible (*modulationEffectPanel);
    delayPanel = std::make_unique<InsertEffectComponent> ("Delay", popupOwner, manager, delay);
    addAndMakeVisible (*delayPanel);
    reverbPanel = std::make_unique<ReverbEffectComponent> (popupOwner, manager, reverb);
    addAndMakeVisible (*reverbPanel);
    eqPanel = std::make_unique<EqComponent> (manager, eq);
    addAndMakeVisible (*eqPanel);

    for (auto& divider : dividers)
    {
        divider = std::make_unique<DividerComponent>();
        divider->setColour (DividerComponent::lineColourId, juce::Colour (0xff1c1c1c));
        addAndMakeVisible (*divider);
    }
}

EffectsComponent::~EffectsComponent()
{
    for (auto& divider : dividers)
        divider.reset();

    eqPanel.reset();
    reverbPanel.reset();
    delayPanel.reset();
    modulationEffectPanel.reset();
    preEffectPanel.reset();
}

EffectComponent& EffectsComponent::getEffectPanel (int index) const
{
    EffectComponent* panels[] = { preEffectPanel.get(), modulationEffectPanel.get(), delayPanel.get(), reverbPanel.get() };
    return *panels[index];
}

void EffectsComponent::resized()
{
    const int W = juce::jmax (getWidth() - 10, 0);
    const int H = juce::jmax (getHeight() - 10, 0);

    const int e = juce::jmin (W, (int) ((float) W * 0.22f));
    eqPanel->setBounds (5 + W - e, 5, e, H);

    const int R = W - e;
    const int P = (int) ((float) R * 0.25f) - 2;
    int x = 5, remaining = R;

    const auto take = [&x, &remaining] (int size)
    {
        const int taken = juce::jmax (0, juce::jmin (size, remaining));
        const int start = x;
        x += taken;
        remaining -= taken;
        return std::pair<int, int> { start, taken };
    };

    const auto [firstX, firstWidth] = take (P);
    preEffectPanel->setBounds (firstX, 5, firstWidth, H);

    for (int i = 0; i < 4; ++i)
    {
        const auto [dx, dw] = take (2);
        dividers[(size_t) i]->setBounds (dx, 10, dw, juce::jmax (H - 10, 0));

        if (i < 3)
        {
            const auto [px, pw] = take (P);
            getEffectPanel (i + 1).setBounds (px, 5, pw, H);
        }
    }
}
} // namespace Corvane::Common
