#include "common/Widgets/CategoryComboBox.h"

namespace Corvane::Common
{
CategoryComboBox::CategoryComboBox (const juce::String& name) : juce::ComboBox (name)
{
}
} // namespace Corvane::Common
