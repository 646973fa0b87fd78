#include "common/Modulation/EditorLibrarianModulationManagerComponent.h"

namespace Corvane::Common
{
EditorLibrarianModulationManagerComponent::EditorLibrarianModulationManagerComponent (PerformanceParameterModel& performance,
                                                                                     juce::Component* main)
    : performanceModel (performance), mainComponent (main)
{
}
} // namespace Corvane::Common
