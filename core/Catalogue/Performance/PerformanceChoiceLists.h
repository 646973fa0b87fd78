#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"

#include "Bank/AssignableMacroModifier.pb.h"
#include "Bank/LayerRotate.pb.h"
#include "Bank/VoiceAssignmentSettings.pb.h"

// The choice lists of performances and programs, one row a list (texts, then stored values), and
// the named descriptor classes over them.

namespace Corvane
{

namespace PerformanceChoices
{
namespace zpm = ZubiProtocolMessage;

/** The order in which layer rotation walks the layers. */
inline constexpr ChoiceList<zpm::LayerRotate_Direction, 4> direction {
    { "Forward", "Backward", "Forward/Backward", "Random" },
    { zpm::LayerRotate_Direction_FORWARD, zpm::LayerRotate_Direction_BACKWARD, zpm::LayerRotate_Direction_FORWARD_BACKWARD, zpm::LayerRotate_Direction_RANDOM }
};
/** Poly or mono voice assignment. */
inline constexpr ChoiceList<zpm::VoiceAssignmentSettings_Mode, 2> voiceAssignMode {
    { "Poly", "Mono" }, { zpm::VoiceAssignmentSettings_Mode_MODE_POLY, zpm::VoiceAssignmentSettings_Mode_MODE_MONO }
};
/** The response of an assignable macro: continuous or switched, bipolar or from zero. */
inline constexpr ChoiceList<zpm::AssignableMacroModifier_Type, 4> assignableMacroType {
    { "Continuous (-/+)", "Continuous (+)", "Switch (-/+)", "Switch (0/+)" },
    { zpm::AssignableMacroModifier_Type_CONTINUOUS_MINUS_PLUS, zpm::AssignableMacroModifier_Type_CONTINUOUS_ZERO_PLUS,
      zpm::AssignableMacroModifier_Type_SWITCH_MINUS_PLUS, zpm::AssignableMacroModifier_Type_SWITCH_ZERO_PLUS }
};
// Both forms of the mono priority share this list.
inline constexpr ChoiceList<zpm::VoiceAssignmentSettings_MonoPriority, 4, 2> monoPriority {
    { "Low", "High", "Last", "Duo" },
    { zpm::VoiceAssignmentSettings_MonoPriority_MONO_PRIORITY_LOW, zpm::VoiceAssignmentSettings_MonoPriority_MONO_PRIORITY_HIGH,
      zpm::VoiceAssignmentSettings_MonoPriority_MONO_PRIORITY_LAST, zpm::VoiceAssignmentSettings_MonoPriority_MONO_PRIORITY_DUO }
};
} // namespace PerformanceChoices

class ParameterDescriptorDirection : public ChoiceListParameterDescriptor<PerformanceChoices::direction> { public: using Base::Base; };
class VoiceAssignModeDescriptor : public ChoiceListParameterDescriptor<PerformanceChoices::voiceAssignMode> { public: using Base::Base; };
class ParameterDescriptorAssignableMacroType : public ChoiceListParameterDescriptor<PerformanceChoices::assignableMacroType> { public: using Base::Base; };

/** Which note a mono voice follows: "Low", "High", "Last" and, in the four-choice form, "Duo";
    unknown stored values read as "Last". */
class MonoPriorityDescriptor : public ChoiceListParameterDescriptor<PerformanceChoices::monoPriority>
{
public:
    /** Makes the three-choice form, or the four-choice form with "Duo". */
    MonoPriorityDescriptor (const char* name, bool withDuo)
        : ChoiceListParameterDescriptor (name, withDuo ? 4 : 3, false, 0)
    {
    }
};

} // namespace Corvane
