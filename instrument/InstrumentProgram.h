#pragma once

#include <functional>
#include <memory>

namespace Corvane
{
class ProductBase;

/** What an instrument program built over this machine's instrument side needs besides its
    product: the name it prints and the product it runs. */
struct InstrumentProgram
{
    /** The program's name, which begins its messages and its "ready" line. */
    const char* name = "zubi-instrument";
    /** The data folder below the user's data home when `--data-dir` names none. */
    const char* dataFolder = "ZUBI/Instrument";
    /** Makes the product; called once, after the options are checked and before the system root
        is built. */
    std::function<std::unique_ptr<ProductBase>()> makeProduct;
};

/** Runs an instrument program as `main` would: parses `--port`, `--data-dir` and
    `--listen-address`, builds the system root with its object server around the product, starts
    the engine on the null audio driver, prints "<name> ready" and serves until SIGINT or SIGTERM,
    then takes everything down in order. Returns the exit status (0 after a signal; 1 bad options,
    2 unusable data folder, 3 ports taken, 4 no system root). */
int runInstrumentProgram (int argc, char** argv, const InstrumentProgram& program);
} // namespace Corvane
