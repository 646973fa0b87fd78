#pragma once

#include "Products/Common/MainLib/CommonProductMessages.pb.h"

#include <random>

namespace Corvane
{
class Object;
class Server;
} // namespace Corvane

namespace Corvane::TestInstrument
{
/** The test instrument's answer to the product service's randomize call. Every numeric undoable
    parameter below the scope's objects (those the editor's section of that name binds) moves by a
    uniform random amount of at most scale x its range, clamped: routing intensities by the
    intensity scale, sequence speeds by the speed scale, everything else by the knob scale. An
    effect's "Enable" gets a random state only when effect enables are asked for; the program
    selection scopes give each layer a random program of the sound database. A value stays within
    what its object holds (a solo step among the lane's steps). All of it is one undo transaction
    "Randomize", whose value changes are one action, so that one undo restores them all and keeps
    the history before. */
class TestRandomizer
{
public:
    /** A randomizer of the server's tree. */
    explicit TestRandomizer (Server& server);

    /** Randomizes what the request names; RESULT_WRONG_PARAMETER, with nothing changed, for a
        scope, scope index or layer the instrument does not have. */
    ZubiProtocolMessage::QueryResult randomize (const ZubiProtocolMessage::CommonProduct::RandomizeRequest& request);

private:
    Server& server;
    std::mt19937 random;
};
} // namespace Corvane::TestInstrument
