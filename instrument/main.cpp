// The headless instrument: builds the system root with its object server, starts the engine and
// its audio threads on the null audio driver (no sound device is opened), listens for clients
// until SIGINT or SIGTERM, then takes everything down in order and exits 0.
//
//   zubi-instrument [--port N] [--data-dir DIR] [--listen-address ADDRESS] [--legacy-port N]
//
// Requests are served on port N (50000), notifications on N + 1. The server listens on the
// loopback address unless another address ("*" for every interface) is given, because any
// client that reaches the port may edit the instrument. The legacy sample-transfer service
// listens on the same address, on port 9876 unless --legacy-port names another (0: a free one).

#include "InstrumentProduct.h"
#include "InstrumentProgram.h"

int main (int argc, char** argv)
{
    Corvane::InstrumentProgram program;
    program.name = "zubi-instrument";
    program.dataFolder = "ZUBI/Instrument";
    program.makeProduct = [] { return std::make_unique<Corvane::InstrumentProduct>(); };
    return Corvane::runInstrumentProgram (argc, argv, program);
}
