#include "Parameter/ObjectIndex.h"

#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/ModulationBase.h"

#include <algorithm>
#include <limits>

namespace Corvane
{
namespace
{
/** A decimal int with optional leading blanks, sign and "," thousands separators; false for
    anything else (or a number beyond int32). */
bool parseIndex (const std::string& text, std::int32_t& result)
{
    std::size_t i = 0;

    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;

    bool negative = false;

    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    std::int64_t value = 0;
    bool anyDigit = false;

    for (; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (c == ',' && anyDigit)
            continue;

        if (c < '0' || c > '9')
            return false;

        anyDigit = true;
        value = value * 10 + (c - '0');

        if (value > static_cast<std::int64_t> (std::numeric_limits<std::int32_t>::max()) + 1)
            return false;
    }

    if (! anyDigit)
        return false;

    value = negative ? -value : value;

    if (value > std::numeric_limits<std::int32_t>::max())
        return false;

    result = static_cast<std::int32_t> (value);
    return true;
}
} // namespace

ObjectIndex::IndexDescriptor::IndexDescriptor (ObjectIndex& owner)
    : BasicParameterDescriptor ("Object Index", 0, 0, nullptr, NUMERIC_INT, nullptr, false, true), index (owner)
{
}

std::int32_t ObjectIndex::IndexDescriptor::getMinInt() const { return index.getMinIndex(); }
std::int32_t ObjectIndex::IndexDescriptor::getMaxInt() const { return index.getMaxIndex(); }

Value ObjectIndex::IndexDescriptor::convertTextToValue (const std::string& text) const
{
    std::int32_t parsed = 0;
    return Value::makeInt (parseIndex (text, parsed) ? parsed : getMinInt());
}

std::string ObjectIndex::IndexDescriptor::convertValueToText (const Value& value) const
{
    return index.getIndexText (value);
}

void ObjectIndex::IndexDescriptor::refreshIntensity()
{
    if (auto* intensity = getIntensityDescriptor())
        intensity->refreshRange();
}

void ObjectIndex::IndexDescriptor::installIntensity()
{
    setIntensityDescriptor (std::make_unique<ModulationIntensityParameterDescriptor> (*this, nullptr, nullptr, 0, 0));
}

//==============================================================================
ObjectIndex::ObjectIndex (const char* name, Object* listToFollow)
    : list (listToFollow), descriptor (*this)
{
    initialise (name, &descriptor, Value::makeInt (0), 1);

    if (list != nullptr)
        list->addListener (this);
}

ObjectIndex::~ObjectIndex()
{
    if (list != nullptr)
        list->removeListener (this);
}

void ObjectIndex::setList (Object* newList)
{
    if (newList == list)
        return;

    if (list != nullptr)
        list->removeListener (this);

    if (newList != nullptr)
        newList->addListener (this);

    list = newList;
    listChanged();
}

void ObjectIndex::createModulationIntensityDescriptor()
{
    descriptor.installIntensity();
}

std::int32_t ObjectIndex::getMaxIndex() const
{
    if (list == nullptr)
        return getMinIndex();

    return std::max (list->getNumChildren() - 1, getMinIndex());
}

std::string ObjectIndex::getIndexText (const Value& value) const
{
    auto clipped = value;
    descriptor.clipValue (clipped);
    return std::to_string (clipped.isInt() ? clipped.toInt() : 0);
}

std::string ObjectIndex::getTextForValue (const Value& value) const
{
    return descriptor.convertValueToText (value);
}

void ObjectIndex::reactToListChange()
{
    descriptor.forEachListener ([] (ParameterDescriptor::Listener& l, ParameterDescriptor& d) { l.parameterDescriptorChanged (d); });
    descriptor.refreshIntensity();

    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* routing = getRouting (i))
            routing->targetDescriptorChanged();
}

void ObjectIndex::setIndex (std::int32_t newIndex)
{
    setValue (Value::makeInt (newIndex), ChangeType::direct);
}

void ObjectIndex::objectDeleted (Object* object)
{
    if (object == list)
        list = nullptr;
}

void ObjectIndex::objectChildAdded (Object* parent, std::int32_t index, std::int32_t count)
{
    if (parent != list)
        return;

    reactToListChange();

    if (getIndex() >= index)
        setIndex (getIndex() + count);
}

void ObjectIndex::objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count)
{
    if (parent != list)
        return;

    reactToListChange();
    const auto value = getIndex();

    if (value >= index + count)
        setIndex (value - count);
    else if (value >= index)
        setIndex (value); // its child went: clip into the new range
}

void ObjectIndex::objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder)
{
    if (parent != list)
        return;

    reactToListChange();
    const auto value = getIndex();

    if (value >= 0 && value < static_cast<std::int32_t> (newOrder.size()))
        setIndex (newOrder[static_cast<std::size_t> (value)]);
}

} // namespace Corvane
