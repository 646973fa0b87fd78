#pragma once

#include "Object/ProductContext.h"

/** The product context the benchmarks run under. */
class BenchProduct : public Corvane::ProductContext
{
};
