#include "Clipboard/Clipboard.h"

#include "Object/Object.h"
#include "Parameter/ParameterDescriptor.h"
#include "Undo/UndoManagerBase.h"

#include <cstring>
#include <optional>

namespace Corvane
{
namespace
{
constexpr std::int32_t checkpointTimeoutMs = 1000;

bool sameType (Object& object, const std::string& typeName)
{
    const char* type = object.getTypeName();
    return type != nullptr && typeName == type;
}

/** The three value children of one modulation routing. */
struct RoutingParts
{
    Object* source;
    Object* intensity;
    Object* intensityModSource;
};

/** The parts of a routing, or nothing when the routing is missing or lacks one of them. */
std::optional<RoutingParts> findRoutingParts (Object* routing)
{
    if (routing == nullptr)
        return std::nullopt;
    RoutingParts parts { routing->getChildByName ("Source"), routing->getChildByName ("Intensity"),
                         routing->getChildByName ("Intensity Mod Source") };
    if (parts.source == nullptr || parts.intensity == nullptr || parts.intensityModSource == nullptr)
        return std::nullopt;
    return parts;
}
} // namespace

Clipboard::Clipboard (Checkpoint clientCheckpoint) : checkpoint (std::move (clientCheckpoint)) {}

Clipboard::~Clipboard() = default;

std::unique_ptr<Clipboard::Item> Clipboard::makeItemFromObject (Object& object, const std::string& kind) const
{
    const char* type = object.getTypeName();
    if (type == nullptr || *type == 0)
        return nullptr;
    std::string bytes;
    if (! object.writeToBuffer (bytes))
        return nullptr;

    auto item = std::make_unique<Item>();
    item->typeName = type;
    item->kind = kind;
    item->name = object.getName() != nullptr ? object.getName() : "";
    item->buffers.push_back (std::move (bytes));

    if (Object* nameChild = object.getChildByName ("Name"))
    {
        const auto* descriptor = nameChild->getParameterDescriptor();
        if (descriptor != nullptr && descriptor->getType() == ParameterDescriptor::STRING)
        {
            const Value value = nameChild->getValue();
            item->name = value.isText() ? std::string (value.getTextView()) : std::string();
        }
    }
    return item;
}

std::unique_ptr<Clipboard::Item> Clipboard::makeItemFromObjects (const std::vector<ObjectReference<Object>>& objects,
                                                                 const char* name, const std::string& kind) const
{
    if (objects.empty() || objects.front() == nullptr)
        return nullptr;
    const char* type = objects.front()->getTypeName();
    if (type == nullptr || *type == 0)
        return nullptr;

    auto item = std::make_unique<Item>();
    item->typeName = type;
    item->kind = kind;
    item->name = name != nullptr ? std::string (name) : item->typeName + "s";
    for (const auto& object : objects)
    {
        std::string bytes;
        if (object == nullptr || ! sameType (*object, item->typeName) || ! object->writeToBuffer (bytes))
            return nullptr;
        item->buffers.push_back (std::move (bytes));
    }
    return item;
}

bool Clipboard::copyFrom (const ObjectReference<Object>& object, const std::string& kind)
{
    if (object == nullptr)
        return false;
    auto item = makeItemFromObject (*object, kind);
    if (item == nullptr)
        return false;
    held = std::move (item);
    return true;
}

bool Clipboard::copyChildren (const std::vector<ObjectReference<Object>>& objects, const char* name, const std::string& kind)
{
    auto item = makeItemFromObjects (objects, name, kind);
    if (item == nullptr)
        return false;
    held = std::move (item);
    return true;
}

bool Clipboard::copyWithModulations (const std::vector<ObjectReference<Object>>& parameters)
{
    if (held == nullptr || held->buffers.size() != 1)
        return false;

    std::vector<ParameterState> states (parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        Object* parameter = parameters[i].get();
        if (parameter == nullptr)
            return false;
        states[i].value = parameter->getValue();
        const auto numRoutings = parameter->getNumChildren();
        states[i].modulations.resize (std::size_t (std::max (numRoutings, 0)));
        for (std::int32_t j = 0; j < numRoutings; ++j)
        {
            const auto parts = findRoutingParts (parameter->getChild (j));
            if (! parts)
                return false; // partly filled states are dropped, so a paste cannot write them
            states[i].modulations[std::size_t (j)] = { parts->source->getValue(), parts->intensity->getValue(),
                                                       parts->intensityModSource->getValue() };
        }
    }
    held->parameterStates = std::move (states);
    return true;
}

bool Clipboard::canPaste (const ObjectReference<Object>& target, const std::string& kind) const
{
    if (held == nullptr || target == nullptr || kind != held->kind)
        return false;
    if (sameType (*target, held->typeName))
        return true;
    return target->canCreateChildOfType (held->typeName.c_str()) && target->canCreateChild();
}

void Clipboard::beginTransaction (Object& target, const char* transactionName) const
{
    if (auto* undoManager = target.getUndoManager())
        undoManager->beginNewTransaction (transactionName != nullptr ? std::string (transactionName)
                                                                     : getPasteMenuText (ObjectReference<Object> (&target)));
}

void Clipboard::waitForInstrument() const
{
    if (checkpoint)
        checkpoint (checkpointTimeoutMs);
}

bool Clipboard::paste (const std::vector<ObjectReference<Object>>& targets, bool withUndo, const char* transactionName,
                       std::int32_t maxChildren)
{
    if (targets.empty() || targets.front() == nullptr || held == nullptr)
        return false;
    Object& first = *targets.front();

    if (targets.size() == 1 && ! sameType (first, held->typeName))
    {
        if (! first.canCreateChildOfType (held->typeName.c_str()))
            return false;
        return pasteAsChildren (targets.front(), withUndo, transactionName, maxChildren);
    }

    const auto numBuffers = held->buffers.size();
    if (targets.size() < numBuffers)
    {
        Object* parent = first.getParent();
        if (parent == nullptr || ! parent->canCreateChildOfType (held->typeName.c_str()))
            return false;
    }

    if (withUndo)
        beginTransaction (first, transactionName);

    std::size_t buffer = 0;
    std::size_t filled = 0;
    for (const auto& target : targets)
    {
        if (target == nullptr || ! sameType (*target, held->typeName))
            continue;
        target->readFromBufferUndoable (held->buffers[buffer]);
        ++filled;
        buffer = buffer + 1 == numBuffers ? 0 : buffer + 1;
    }

    if (filled < numBuffers)
    {
        Object* parent = first.getParent();
        const Object* last = targets.back().get();
        if (parent == nullptr || last == nullptr || last->getParent() == nullptr)
            return true;
        std::int32_t position = last->getParent()->indexOfChild (last) + 1;
        const std::int32_t existing = parent->getNumChildren();
        std::int32_t count = existing;
        for (; buffer < numBuffers; ++buffer)
        {
            Object* child = nullptr;
            if (position < existing)
                child = parent->getChild (position);
            else
            {
                // The maximum limits new children only; existing siblings are always filled.
                if (maxChildren != 0 && count >= maxChildren)
                    break;
                child = parent->appendObject (ChangeType::userAction);
                ++count;
            }
            if (child == nullptr)
                break;
            waitForInstrument();
            child->readFromBufferUndoable (held->buffers[buffer]);
            ++position;
        }
    }
    return true;
}

bool Clipboard::pasteAsChildren (const ObjectReference<Object>& target, bool withUndo, const char* transactionName,
                                 std::int32_t maxChildren)
{
    if (target == nullptr || held == nullptr)
        return false;
    if (! target->canCreateChildOfType (held->typeName.c_str()))
        return true;

    if (withUndo)
        beginTransaction (*target, transactionName);

    auto count = std::int32_t (held->buffers.size());
    const auto existing = target->getNumChildren();
    if (maxChildren != 0 && existing + count > maxChildren)
        count = std::max (maxChildren - existing, 0);

    for (std::int32_t i = 0; i < count; ++i)
    {
        Object* child = target->appendObject (ChangeType::userAction);
        if (child == nullptr)
            return false;
        waitForInstrument();
        child->readFromBufferUndoable (held->buffers[std::size_t (i)]);
    }
    return true;
}

bool Clipboard::pasteWithModulations (const std::vector<ObjectReference<Object>>& parameters)
{
    if (held == nullptr || held->buffers.size() != 1 || held->parameterStates.size() != parameters.size())
        return false;

    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        Object* parameter = parameters[i].get();
        if (parameter == nullptr)
            return false;
        const auto& state = held->parameterStates[i];
        parameter->setValue (state.value, ChangeType::direct);
        parameter->setNumChildren (std::int32_t (state.modulations.size()));
        for (std::size_t j = 0; j < state.modulations.size(); ++j)
        {
            const auto parts = findRoutingParts (parameter->getChild (std::int32_t (j)));
            if (! parts)
                return false;
            parts->source->setValue (state.modulations[j].source, ChangeType::direct);
            parts->intensity->setValue (state.modulations[j].intensity, ChangeType::direct);
            parts->intensityModSource->setValue (state.modulations[j].intensityModSource, ChangeType::direct);
        }
    }
    return true;
}

std::string Clipboard::getHeldTypeName() const { return held != nullptr ? held->typeName : std::string(); }

std::string Clipboard::getPasteMenuText (const ObjectReference<Object>& target) const
{
    const std::string targetName = target != nullptr && target->getName() != nullptr ? target->getName() : "";
    return "Paste " + getHeldTypeName() + " '" + (held != nullptr ? held->name : std::string()) + "' to '" + targetName + "'";
}

Object* Clipboard::getStorableTarget (const ObjectReference<Object>& object) const
{
    return object != nullptr ? object->findStorableAncestor() : nullptr;
}
} // namespace Corvane
