#pragma once

// A snapshot of every undoable value below a path as a client reads it from the instrument, and
// what differs between two snapshots: a randomize and its undo compared value by value.

#include "API/Client/Client.h"
#include "Object/Object.h"
#include "Parameter/Value.h"

#include <map>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
using UndoableValues = std::map<std::string, Corvane::Value>;

/** Every undoable value below path as the client fetches it now, by full path; empty when the
    fetch fails. */
inline UndoableValues readUndoableValues (Corvane::Client& client, const std::string& path)
{
    std::vector<Corvane::ObjectReference<Corvane::Object>> objects;
    UndoableValues values;
    if (! client.checkpoint (30000) || ! client.fetchObjectsBelowPath (path, objects))
        return values;
    for (auto& object : objects)
        if (object != nullptr && object->hasParameterDescriptor() && object->isUndoable())
            values[object->getFullPath()] = object->getValue();
    return values;
}

/** The paths whose values differ between two snapshots, each with its values before and after. */
inline std::vector<std::string> differences (const UndoableValues& before, const UndoableValues& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, value] : before)
        if (const auto found = after.find (path); found == after.end() || found->second != value)
            changed.push_back (path + ": " + value.toString() + " -> " + (found == after.end() ? std::string ("(gone)") : found->second.toString()));
    for (const auto& [path, value] : after)
        if (before.count (path) == 0)
            changed.push_back (path + ": (new) " + value.toString());
    return changed;
}
} // namespace CorvaneEditorTest
