#include "product/Application/SonavexEditorLibrarianApplication.h"

#include "product/Application/SonavexApplicationContext.h"
#include "product/Application/SonavexEditorLibrarianMainComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "common/SetList/SetListWindowManager.h"
#include "common/Application/StartupProbe.h"

#include "Utility/ProductIdentity.h"

namespace Corvane::Sonavex
{
SonavexEditorLibrarianApplication::SonavexEditorLibrarianApplication()
    : ClientEditorLibrarianBase (std::make_unique<SonavexApplicationContext>())
{
    Common::StartupProbe::mark ("context-built");
    setParameterModel (std::make_unique<SonavexParameterModel>());
    getContext()->setCompatibleInstruments (makeCompatibleInstruments());
    Common::StartupProbe::mark ("model-built");
}

const juce::String SonavexEditorLibrarianApplication::getApplicationName()
{
    return "sonavex Editor Librarian";
}

const juce::String SonavexEditorLibrarianApplication::getApplicationVersion()
{
    return "1.2.1";
}

std::unique_ptr<Common::EditorLibrarianMainComponent> SonavexEditorLibrarianApplication::createMainComponent()
{
    return std::make_unique<SonavexEditorLibrarianMainComponent> (*getContext(), static_cast<SonavexParameterModel&> (*getParameterModel()),
                                                                  *getSetListWindowManager());
}

juce::Array<Common::ApplicationContext::CompatibleInstrument> SonavexEditorLibrarianApplication::makeCompatibleInstruments()
{
    const juce::String modelCode (ProductIdentity::modelCode);
    juce::Array<Common::ApplicationContext::CompatibleInstrument> instruments;
    instruments.add ({ ProductIdentity::instrumentName, modelCode, ProductIdentity::minimumVersion });

    // Later models announce themselves under the maker's name and the model code with a suffix.
    for (const char* suffix : { " Module", " Desktop", " Rack" })
        instruments.add ({ "Zubi " + modelCode + suffix, modelCode, "3.0.0" });

    return instruments;
}
} // namespace Corvane::Sonavex
