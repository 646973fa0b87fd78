/*
 * Creates the panels, dividers and keybed of one layer's tab and places them. The constructor
 * builds each child, so resized can use the pointers unchecked. The top band is dealt out from
 * left to right by a cursor shared by the small helpers in resized, so the order of the calls
 * there is the order on screen.
 */
#include "common/Panels/KeyboardComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"

namespace Corvane::Common
{
namespace
{
std::unique_ptr<DividerComponent> makeDivider()
{
    auto divider = std::make_unique<DividerComponent>();
    divider->setColour (DividerComponent::lineColourId, juce::Colour (0xff1c1c1c));
    return divider;
}
} // namespace

KeyboardComponent::KeyboardComponent (DatabasePopupOwner& popupOwner, juce::DragAndDropContainer* dragContainer,
                                      ModulationManagerComponent* manager, PerformanceParameterModel& performance,
                                      GlobalParameterModel& global, int layerIndex)
    : ComponentWithModulationsBase (manager), layer (layerIndex)
{
    // The layer must exist, as its pointer is dereferenced here; a layer of another type makes the
    // cast throw std::bad_cast. The models must outlive the tab, since the keybed keeps references
    // to them.
    auto& layerModel = dynamic_cast<LayerParameterModel&> (*performance.getLayer (layerIndex));
    auto* context = performance.getContext();

    keybed = std::make_unique<KeybedComponent> (dragContainer, context != nullptr ? context->getClient() : nullptr, layerModel, global);
    horizontalDivider = makeDivider();
    performanceSetup = std::make_unique<PerformanceSetupComponent> (popupOwner, manager, performance);
    layerSetup = std::make_unique<LayerSetupComponent> (manager, layerModel);
    keyZones = std::make_unique<KeyZonesComponent> (manager, performance);
    velocityZones = std::make_unique<VelocityZonesComponent> (manager, performance);

    for (auto& divider : verticalDividers)
        divider = makeDivider();

    for (auto* child : std::initializer_list<juce::Component*> { keybed.get(), horizontalDivider.get(), performanceSetup.get(),
                                                                  layerSetup.get(), keyZones.get(), velocityZones.get(),
                                                                  verticalDividers[0].get(), verticalDividers[1].get(),
                                                                  verticalDividers[2].get() })
        addAndMakeVisible (child);
}

KeyboardComponent::~KeyboardComponent() = default;

void KeyboardComponent::resized()
{
    const int w = juce::jmax (0, getWidth() - 10), h = juce::jmax (0, getHeight() - 10);
    const int t = juce::jmin (h, 140);
    const int right = 5 + w;
    int x = 5;
    // Moves x on by the wanted width, cut off at right, and returns the old x. On a narrow tab the
    // later panels therefore shrink to zero width instead of running past the margin.
    const auto take = [&] (int wanted)
    {
        const int taken = juce::jmax (0, juce::jmin (wanted, right - x));
        const int at = x;
        x += taken;
        return at;
    };
    const auto place = [&] (juce::Component& child, int wanted)
    {
        const int at = take (wanted);
        child.setBounds (at, 5, x - at, t);
    };
    const auto divide = [&] (DividerComponent& divider)
    {
        const int at = take (2);
        divider.setBounds (at, 8, x - at, juce::jmax (0, t - 6));
    };

    place (*performanceSetup, 440);
    divide (*verticalDividers[0]);
    place (*layerSetup, 350);
    divide (*verticalDividers[1]);
    // With w = 1194 the fixed parts end at 799 and right is 1199, so the key zones get 200 pixels,
    // the divider 2 and the velocity zones the last 198.
    place (*keyZones, (int) ((float) (right - x) * 0.5f));
    divide (*verticalDividers[2]);
    place (*velocityZones, right - x);

    horizontalDivider->setBounds (5, t + 5, w, juce::jmin (2, juce::jmax (0, h - t)));
    // The width stays 1134 at any tab size, 65 pixels left of centre: w = 1300 gives x = 83 - 65 =
    // 18.
    keybed->setBounds ((w - 1134) / 2 - 65, t + 7, 1134, juce::jmax (0, h - t - 6));
}
} // namespace Corvane::Common
