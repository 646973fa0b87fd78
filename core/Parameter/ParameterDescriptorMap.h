#pragma once

#include "Utility/ObjectMap.h"

namespace Corvane
{
class ServerParameterDescriptor;

/** The process-wide registry of server descriptors by id; the object server looks descriptors
    up here for every descriptor-service call. Created on first use and destroyed at exit; after
    that, dying descriptors skip their unregistration. */
class ParameterDescriptorMap : public ObjectMap<ServerParameterDescriptor>
{
public:
    /** The registry, created on first use. */
    static ParameterDescriptorMap& getInstance();

    /** The registry while it exists; null before the first use and after its destruction. */
    static ParameterDescriptorMap* getInstanceIfAlive() noexcept;

    /** Clears the instance pointer, so descriptors destroyed later leave the registry alone. */
    ~ParameterDescriptorMap() override;

private:
    ParameterDescriptorMap();
};
} // namespace Corvane
