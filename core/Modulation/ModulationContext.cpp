/*
 * Ties an object to the modulation sources and routings available in its scope. Each context holds
 * a source descriptor, one filtered variant per kind, a target descriptor and the matrix that
 * lists its routings. Contexts form a chain through their parents: source descriptors listen to
 * the parent's, and source lookups walk outwards until a context owns the id. The virtual defaults
 * describe a context that owns no sources, for derived contexts to override.
 */
#include "Modulation/ModulationContext.h"

#include "Modulation/BuiltInModulationSources.h"
#include "Modulation/ChannelModulationSources.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/ModulationTargetParameterDescriptor.h"
#include "Object/AsideBuild.h"
#include "Object/ProductContext.h"
#include "Object/ServerObject.h"


namespace Corvane
{
namespace
{
// Indexed by kind in the constructor, so the order decides which name suffix each filtered
// descriptor gets.
constexpr const char* kindNames[] = { "Off", "EG", "LFO", "KeyTrack", "Other" };

// Replaces the first "Source" only: "Track Source" becomes "Track Target". A name without that
// word comes back unchanged, and both descriptors then share it.
std::string targetNameFor (std::string name)
{
    if (const auto at = name.find ("Source"); at != std::string::npos)
        name.replace (at, 6, "Target");
    return name;
}
} // namespace

ModulationContext::ModulationContext (ServerObject& ownerObject, ModulationContext* parentContext, const std::string& sourceDescriptorName)
    : ModulationContext (ownerObject, parentContext, sourceDescriptorName, targetNameFor (sourceDescriptorName))
{
}

// The descriptors receive `*this` while the context is still being built. A virtual call made
// during this constructor reaches the versions in this class, not those of a derived context.
ModulationContext::ModulationContext (ServerObject& ownerObject, ModulationContext* parentContext, const std::string& sourceDescriptorName,
                                      const std::string& targetDescriptorName)
    : owner (ownerObject), parent (parentContext),
      sourceDescriptor (std::make_unique<ModulationSourceParameterDescriptor> (*this, sourceDescriptorName)),
      targetDescriptor (std::make_unique<ModulationTargetParameterDescriptor> (*this, targetDescriptorName))
{
    for (std::int32_t kind = 0; kind < numKinds; ++kind)
        filteredDescriptors[static_cast<std::size_t> (kind)] = std::make_unique<ModulationSourceParameterDescriptor> (
            *this, sourceDescriptorName + " " + kindNames[kind], kind);
    matrix = std::make_unique<ModulationMatrix>();
    listenToParent();
    Modulation::install();
}

ModulationContext::~ModulationContext()
{
    // The matrix goes first, while the descriptors still exist. The order is spelled out here and
    // so doesn't depend on how the members are declared.
    matrix.reset();
    for (auto& descriptor : filteredDescriptors)
        descriptor.reset();
    targetDescriptor.reset();
    sourceDescriptor.reset();
}

// The filtered descriptors listen to the parent's unfiltered one, not to their counterpart of the
// same kind. Without a parent, each is handed null.
void ModulationContext::listenToParent()
{
    auto* parentContext = getParent();
    auto* parentDescriptor = parentContext != nullptr ? &parentContext->getSourceDescriptor() : nullptr;
    sourceDescriptor->listenTo (parentDescriptor);
    for (auto& descriptor : filteredDescriptors)
        descriptor->listenTo (parentDescriptor);
}

void ModulationContext::notifySourcesChanged()
{
    sourceDescriptor->announceChange();
    for (auto& descriptor : filteredDescriptors)
        descriptor->announceChange();
}

void ModulationContext::clearModulationMatrix()
{
    if (const auto n = matrix->getNumChildren(); n > 0)
        matrix->deleteChildren (0, n, ChangeType::direct);
}

void ModulationContext::rebuildRoutingRows()
{
    // The walk below adds a row for each routing it finds, so rows left from before would appear
    // twice.
    clearModulationMatrix();

    // Inner contexts (tracks, programs) list their own routings: their subtrees are left out.
    const auto visit = [&] (auto& self, ServerObject& object) -> void {
        for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        {
            auto* child = object.getChild (i);
            // The matrix is skipped because rows are being added to it during the walk.
            if (child == nullptr || child == matrix.get())
                continue;
            if (auto* routing = dynamic_cast<Modulation*> (child))
            {
                // A routing can sit in this subtree yet aim at a target of another context, which
                // lists it instead.
                if (routing->getTarget().getModulationContext() == this)
                    matrix->addRoutingRow (*routing);
            }
            else if (child->getModulationContext() == this)
            {
                self (self, *child);
            }
        }
    };
    visit (visit, getRootObject());
}

ServerObject& ModulationContext::getOwner() const { return owner; }
bool ModulationContext::isVoiceContext() const { return false; }
std::int32_t ModulationContext::getLastSourceId() const { return defaultLastSourceId; }
ModulationSource* ModulationContext::findOwnSource (std::int32_t) const { return nullptr; }

void ModulationContext::setParent (ModulationContext* newParent)
{
    auto replace = [this, newParent] { parent.store (newParent, std::memory_order_release); };
    // Once the engine can reach the owner, the pointer is swapped through the engine's call queue;
    // otherwise it's stored directly.
    if (auto* product = owner.getProduct(); product != nullptr && ! AsideBuild::engineCannotReach (owner))
        product->getSynchronousCallQueue().callOnEngine (replace);
    else
        replace();
    // Has to follow the swap, since it reads the new parent through `getParent()`.
    listenToParent();
}

ModulationContext* ModulationContext::findContextOwningSource (ModulationContext* context, std::int32_t id)
{
    for (; context != nullptr; context = context->getParent())
        if (context->findOwnSource (id) != nullptr)
            return context;
    return nullptr;
}

// Built-in sources take precedence, then the channel range, then the contexts from the inside out.
// An id in the channel range returns whatever that lookup finds, even null, so a context's own
// source with such an id is never reached.
ModulationSource* findModulationSource (const ModulationContext* context, std::int32_t id)
{
    if (auto* builtIn = BuiltInModulationSources::getInstance().find (id))
        return builtIn;
    if (id >= ChannelModulationSources::firstId && id <= ChannelModulationSources::lastId)
        return ChannelModulationSources::getInstance().find (id);
    for (; context != nullptr; context = context->getParent())
        if (auto* source = context->findOwnSource (id))
            return source;
    return nullptr;
}
} // namespace Corvane
