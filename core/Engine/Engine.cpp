#include "Engine/Engine.h"

namespace Corvane
{
Engine::Engine (ProductContext& owner)
    : EngineBase (owner)
{
}

Engine::~Engine() = default;
} // namespace Corvane
