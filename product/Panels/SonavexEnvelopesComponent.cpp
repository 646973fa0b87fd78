/*
 * Builds three envelope panels from a table and adds the vector envelope panel, then lays all four
 * out in one row. The three envelopes come from the patch of the given layer, the vector envelope
 * from the performance itself. Models are looked up by section name once, in the constructor, so
 * the page stays on its layer for life.
 */
#include "product/Panels/SonavexEnvelopesComponent.h"

#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/Patch/AdsrParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Parameter/ProgramParameterModel.h"
#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
// One panel's lookup names: envelopeSection holds the envelope itself, amountSection holds the
// connections that intensity and velocity name.
struct EnvelopePanelRow
{
    const char* title;
    const char* envelopeSection;
    const char* amountSection;
    const char* intensity; // null: no Intensity knob
    const char* velocity;
};

// The order fixes both the position in the row and the index that getPanel takes. The strings are
// lookup keys, so they must match the model's names exactly.
const std::array<EnvelopePanelRow, 3> envelopePanels { { { "Filter", "Filter Env", "Filter", "Envelope", "Vel->Env" },
                                                         { "Amp", "Amp Env", "Amp", nullptr, "Velocity" },
                                                         { "Pitch", "Pitch Env", "Pitch", "Tune Envelope",
                                                           "Tune Vel->Env" } } };
} // namespace

SonavexEnvelopesComponent::SonavexEnvelopesComponent (juce::DragAndDropContainer* dragContainer,
                                                      Common::ModulationManagerComponent* manager,
                                                      Common::PerformanceParameterModel& performanceModel,
                                                      int layerIndex)
    : ComponentWithModulationsBase (manager), performance (performanceModel), layer (layerIndex)
{
    // Reference casts throw std::bad_cast on a wrong type. The layer, its program and the patch
    // must exist, since each is dereferenced unchecked; the bottom strip tests the same chain
    // before it offers this tab.
    auto& layerModel = dynamic_cast<Common::LayerParameterModel&> (*performance.getLayer (layer));
    auto& program = dynamic_cast<Common::ProgramParameterModel&> (*layerModel.getProgramModel());
    auto& patch = *program.getPatchModel();

    for (size_t i = 0; i < panels.size(); ++i)
    {
        const auto& entry = envelopePanels[i];
        auto& envelope = dynamic_cast<Common::AdsrParameterModel&> (*patch.getSubsection (entry.envelopeSection));
        auto* amounts = patch.getSubsection (entry.amountSection);
        // A missing section or a null name gives a null connection. The Amp row, for example,
        // passes null for intensity but still looks up "Velocity" in "Amp".
        const auto amount = [amounts] (const char* name)
        { return amounts != nullptr && name != nullptr ? amounts->getConnection (name) : nullptr; };
        panels[i] = std::make_unique<Common::EnvelopeComponent> (entry.title, dragContainer, manager, envelope,
                                                                 amount (entry.intensity), amount (entry.velocity));
        addAndMakeVisible (*panels[i]);
    }

    auto& vector = dynamic_cast<Common::VectorEnvelopeParameterModel&> (*performance.getSubsection ("Vector Env"));
    vectorEnvelope = std::make_unique<VectorEnvelopeComponent> (dragContainer, manager, vector, layer);
    addAndMakeVisible (*vectorEnvelope);
}

SonavexEnvelopesComponent::~SonavexEnvelopesComponent() = default;

void SonavexEnvelopesComponent::resized()
{
    // The order here is the order in the row, with the vector envelope last.
    row.layOut (getWidth(), getHeight(), { panels[0].get(), panels[1].get(), panels[2].get(), vectorEnvelope.get() });
}
} // namespace Corvane::Sonavex
