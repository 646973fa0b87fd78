#pragma once

namespace Corvane
{
/** A view of rows of the sound database: the rows matching a search condition in the order of a
    sort condition, or the sounds of one set list. Implemented over the local database and by the
    editor's proxy of an instrument's view.

    Stand-in: only the type the sound library's `createView` hands out; the view issue gives it
    its operations and row cache. */
class SoundDatabaseViewBase
{
public:
    /** Destroys the view. */
    virtual ~SoundDatabaseViewBase() = default;
};
} // namespace Corvane
