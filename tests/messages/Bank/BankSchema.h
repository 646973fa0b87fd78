#pragma once

#include "PackageSchema.h"

namespace BankSchema
{
using namespace CorvaneTest::PackageSchema;
}
