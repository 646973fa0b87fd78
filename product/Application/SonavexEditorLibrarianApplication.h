#pragma once

#include "common/Application/ApplicationContext.h"
#include "common/Application/ClientEditorLibrarianBase.h"

namespace Corvane::Sonavex
{
/** The product's editor and librarian program. */
class SonavexEditorLibrarianApplication : public Common::ClientEditorLibrarianBase
{
public:
    /** The product context, the parameter model and the four compatible instruments. */
    SonavexEditorLibrarianApplication();

    /** "sonavex Editor Librarian". */
    const juce::String getApplicationName() override;
    /** "1.2.1". */
    const juce::String getApplicationVersion() override;
    /** A `SonavexEditorLibrarianMainComponent`. */
    std::unique_ptr<Common::EditorLibrarianMainComponent> createMainComponent() override;

    /** The instruments the product accepts: its own name with the minimum version, then three
        later models from "3.0.0". */
    static juce::Array<Common::ApplicationContext::CompatibleInstrument> makeCompatibleInstruments();
};
} // namespace Corvane::Sonavex
