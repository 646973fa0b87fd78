// The editor and librarian program. It connects to the instrument's port 50000; the environment
// variable ZUBI_INSTRUMENT_PORT names another port (for tests that run their own instrument).

#include "product/Application/SonavexEditorLibrarianApplication.h"
#include "common/Application/StartupProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Everything the program loads and initialises before its application object exists.
[[maybe_unused]] const bool programLoaded = (Corvane::Common::StartupProbe::mark ("program-loaded"), true);

class EditorProgram : public Corvane::Sonavex::SonavexEditorLibrarianApplication
{
public:
    EditorProgram()
    {
        const auto port = juce::SystemStats::getEnvironmentVariable ("ZUBI_INSTRUMENT_PORT", {}).getIntValue();

        if (port > 0 && port < 65535)
            setPort (port);
    }
};
} // namespace

START_JUCE_APPLICATION (EditorProgram)
