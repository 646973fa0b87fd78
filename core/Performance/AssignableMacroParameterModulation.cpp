/*
 * Keeps a macro's value in step with its type, and keeps the selectors that use the macro pointing
 * at its current source id. Changes of type or value arrive through childValueChanged, which swaps
 * the value's descriptor and drives switch values to one of their two ends. The selectors are held
 * as plain pointers that are not owned. Moving the macro writes its new source id into them, and
 * removing it writes 0; both loops walk a copy because these writes can alter the list.
 */
#include "Performance/AssignableMacroParameterModulation.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/PerformanceChoiceLists.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Object/ProductContext.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/PercentTenthsParameterDescriptor.h"

#include <algorithm>
#include <optional>

namespace Corvane
{
namespace
{
constexpr std::int32_t switchThreshold = 500;

ParameterDescriptor* signedDescriptor() { return &GenericDescriptors::percentTenthsSignedModulatable(); }
ParameterDescriptor* unsignedDescriptor() { return &GenericDescriptors::percentTenthsUnsignedModulatable(); }
} // namespace

AssignableMacroParameterModulation::AssignableMacroParameterModulation (const char* name, ServerObject* provider)
    : StorableServerObject (name), MacroModulationSource (valueParameter), contextProvider (provider)
{
    addParameter (valueParameter, "Value", signedDescriptor(), Value::makeInt (0), 1);
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
    addParameter (typeParameter, "Type", &PerformanceDescriptors::assignableMacroType(), Value::makeInt (continuousMinusPlus), 1);
}

AssignableMacroParameterModulation::~AssignableMacroParameterModulation()
{
    // The check spares a macro without selectors the product lookup and the tree lock.
    if (! selectors.empty())
        detachSelectors();
}

void AssignableMacroParameterModulation::setDefaultName (std::int32_t position)
{
    // Positions count from 0 and names from 1, so position 2 of a program macro gives "Program
    // Assignable 3". The prefix is virtual, so this has to run after construction for a derived
    // prefix to be used.
    nameParameter.setValue (Value::makeText (std::string (getNamePrefix()) + " " + std::to_string (position + 1)), 2);
}

bool AssignableMacroParameterModulation::hasDefaultName (std::int32_t position) const
{
    // The match is exact, and a name typed by the user that happens to equal the default counts as
    // the default. The list asks with the old position after a move, to decide whether to
    // renumber.
    return nameParameter.getStoredValue() == std::string (getNamePrefix()) + " " + std::to_string (position + 1);
}

void AssignableMacroParameterModulation::resetToDefaults()
{
    auto* parent = getParentObject();
    // Without a parent, or when the parent answers a negative index, the name is that of position
    // 0.
    setDefaultName (parent != nullptr ? std::max (parent->indexOfChild (this), 0) : 0);
    valueParameter.setValue (Value::makeInt (0), 2);
    valueParameter.setNumChildren (0);
    typeParameter.setValue (Value::makeInt (continuousMinusPlus), 2);
    typeParameter.setNumChildren (0);
}

void AssignableMacroParameterModulation::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &typeParameter)
    {
        switch (typeParameter.getStoredInt())
        {
            case continuousZeroPlus:
                // A negative value has no place in the range from zero, so it is raised to 0
                // before the unsigned descriptor is set; -300 becomes 0, while 300 stays.
                if (valueParameter.getStoredInt() < 0)
                    valueParameter.setValue (Value::makeInt (0), 2);

                valueParameter.setParameterDescriptor (unsignedDescriptor());
                break;

            case switchMinusPlus:
                valueParameter.setParameterDescriptor (signedDescriptor());
                snapSwitchValue();
                break;

            case switchZeroPlus:
                valueParameter.setParameterDescriptor (unsignedDescriptor());
                snapSwitchValue();
                break;

            default:
                valueParameter.setParameterDescriptor (signedDescriptor());
                break;
        }
    }
    else if (child == &valueParameter)
    {
        snapSwitchValue();
    }

    StorableServerObject::childValueChanged (child, changeType);
}

void AssignableMacroParameterModulation::snapSwitchValue()
{
    const auto type = typeParameter.getStoredInt();

    if (type != switchMinusPlus && type != switchZeroPlus)
        return;

    // The threshold itself counts as high: 500 gives 1000, while 499 gives -1000 for
    // switchMinusPlus and 0 for switchZeroPlus. Snapping a snapped value gives the same value
    // again, so a repeated call through childValueChanged settles.
    const auto high = valueParameter.getStoredInt() >= switchThreshold;
    const auto low = type == switchMinusPlus ? -1000 : 0;
    valueParameter.setValue (Value::makeInt (high ? 1000 : low), 2);
}

ProductContext* AssignableMacroParameterModulation::getProduct() const
{
    // Macros made by the list's createChild have no provider and take the base class's answer.
    return contextProvider != nullptr ? contextProvider->getProduct() : StorableServerObject::getProduct();
}

void AssignableMacroParameterModulation::writeToMessage (ZubiProtocolMessage::AssignableMacroModifier& message)
{
    message.set_name (nameParameter.getStoredValue());
    valueParameter.writeToFloatParameterMessage (*message.mutable_value_signed_percent());
    typeParameter.writeToIntParameterMessage (*message.mutable_type());
}

void AssignableMacroParameterModulation::readFromMessage (const ZubiProtocolMessage::AssignableMacroModifier& message)
{
    nameParameter.setValue (Value::makeText (message.name()), 2);
    // The type decides the value's descriptor, so reading the value first would treat it by the
    // previous type's rules.
    typeParameter.readFromIntParameterMessage (message.type());
    valueParameter.readFromFloatParameterMessage (message.value_signed_percent());
}

void AssignableMacroParameterModulation::addSelector (ModulationSourceSelector& selector)
{
    // A selector is listed at most once, so adding it again has no effect.
    if (std::find (selectors.begin(), selectors.end(), &selector) == selectors.end())
        selectors.push_back (&selector);
}

void AssignableMacroParameterModulation::removeSelector (ModulationSourceSelector& selector)
{
    selectors.erase (std::remove (selectors.begin(), selectors.end(), &selector), selectors.end());
}

void AssignableMacroParameterModulation::detachSelectors()
{
    auto* product = getProduct();
    std::optional<RecursiveSharedMutex::ScopedWriteLock> lock;

    // Without a product there is no tree lock to take, and the selectors are detached without one.
    // The optional holds the lock until the method returns.
    if (product != nullptr)
        lock.emplace (product->getObjectTreeLock());

    // Setting a selector to Off makes it leave this macro, which changes the list.
    const auto detached = selectors;

    for (auto* selector : detached)
        selector->setValue (Value::makeInt (0), 2);

    selectors.clear();
}

void AssignableMacroParameterModulation::moveSelectors (std::int32_t firstSourceId, std::int32_t position)
{
    // With a first source id of 277, a macro now at position 1 has the id 278, so selectors that
    // still hold 279 from position 2 are rewritten to 278.
    const auto sourceId = firstSourceId + position;
    const auto moved = selectors;

    for (auto* selector : moved)
    {
        if (selector->getSourceId() == sourceId)
            selector->storeValue (selector->getValue()); // finds the source again
        else
            selector->setValue (Value::makeInt (sourceId), 2);
    }
}

std::string AssignableMacroParameterModulation::getMacroName() const { return nameParameter.getStoredValue(); }
} // namespace Corvane
