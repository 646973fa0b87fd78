// The test instrument: the instrument program with the product's own objects, which the
// instrument program leaves out (voice models and effect types beyond "Off", the product
// service, the product's new sounds, its factory content). The editor's end-to-end tests run
// against it, and `scripts/run` starts it unless asked for the plain instrument program.
//
//   zubi-test-instrument [--port N] [--data-dir DIR] [--listen-address ADDRESS] [--no-factory-content]
//
// A first start of an empty data folder imports the factory content; --no-factory-content
// leaves the library empty, for tests that fill it themselves.

#include "DiskSyncHooks.h"
#include "InstrumentProgram.h"
#include "LoadDelayHook.h"
#include "TestInstrumentProduct.h"

#include <cstring>
#include <vector>

int main (int argc, char** argv)
{
    bool importsFactoryContent = true;
    std::vector<char*> arguments;

    for (int i = 0; i < argc; ++i)
    {
        if (i > 0 && std::strcmp (argv[i], "--no-factory-content") == 0)
            importsFactoryContent = false;
        else
            arguments.push_back (argv[i]);
    }

    arguments.push_back (nullptr);
    Corvane::TestInstrument::applyDiskSyncHooks();
    Corvane::TestInstrument::applyLoadDelayHook();
    Corvane::InstrumentProgram program;
    program.name = "zubi-test-instrument";
    program.dataFolder = "ZUBI/TestInstrument";
    program.makeProduct = [importsFactoryContent]
    {
        auto product = std::make_unique<Corvane::TestInstrument::TestInstrumentProduct>();
        product->setImportsFactoryContent (importsFactoryContent);
        return product;
    };
    return Corvane::runInstrumentProgram ((int) arguments.size() - 1, arguments.data(), program);
}
