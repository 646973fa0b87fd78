#pragma once

#include "PackageSchema.h"

namespace ComponentSchema
{
using namespace CorvaneTest::PackageSchema;
}
