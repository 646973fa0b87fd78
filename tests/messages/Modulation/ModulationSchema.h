#pragma once

#include "PackageSchema.h"

namespace ModulationSchema
{
using namespace CorvaneTest::PackageSchema;
}
