// The test instrument: the instrument program with the product's own objects, which the
// instrument program leaves out (voice models and effect types beyond "Off", the product
// service, the product's new sounds). The editor's end-to-end tests run against it, and
// `scripts/run` starts it unless asked for the plain instrument program.
//
//   zubi-test-instrument [--port N] [--data-dir DIR] [--listen-address ADDRESS]

#include "DiskSyncHooks.h"
#include "InstrumentProgram.h"
#include "LoadDelayHook.h"
#include "TestInstrumentProduct.h"

int main (int argc, char** argv)
{
    Corvane::TestInstrument::applyDiskSyncHooks();
    Corvane::TestInstrument::applyLoadDelayHook();
    Corvane::InstrumentProgram program;
    program.name = "zubi-test-instrument";
    program.dataFolder = "ZUBI/TestInstrument";
    program.makeProduct = [] { return std::make_unique<Corvane::TestInstrument::TestInstrumentProduct>(); };
    return Corvane::runInstrumentProgram (argc, argv, program);
}
