#pragma once

#include <vector>

namespace Corvane
{
class ServerParameterDescriptor;

/** The global descriptor catalogue: the shared, immutable descriptors that the model's parameters
    point at instead of owning one.

    The catalogue is cut into areas, one class per file pair in this folder (GenericDescriptors,
    PerformanceDescriptors, SystemDescriptors, ...). An area keeps its entries as the members of
    one struct in its source file, built completely on the first call of any of its accessors (a
    function-local static, so the first use from any thread is safe). Whatever an entry uses while
    it is built (the descriptor registry, shared converters, entries of another area) has finished
    its own construction first, so the runtime destroys it after the entry: the registry outlives
    every entry, and an entry outlives any static object whose construction asked for it.

    Adding an area "X":
    1. Add `XDescriptors.h` and `XDescriptors.cpp` here; sources are globbed, no build file changes.
    2. In the source file, a struct with one member per entry in catalogue order (file-local
       classes and member converters may live in an unnamed namespace there); its constructor
       writes member tables and lists every entry in `entries`, in declaration order.
    3. In the header, a class with one static accessor per entry returning the entry's class (or
       its nearest public base for a file-local class) and `static const EntryList& getEntries()`.
    4. Name the area in the list of DescriptorCatalogue.cpp, so that `build` builds it too.
    5. Descriptor classes of the model's subsystems live in a folder per subsystem below this one
       (Catalogue/System, Catalogue/Performance, Catalogue/Mixer, Catalogue/Modulation,
       Catalogue/Sequencing, Catalogue/Voice), in this library.
    6. Tests: a table of rows in tests/catalogue/Catalogue/, checked with CatalogueCheck.h. */
class DescriptorCatalogue
{
public:
    /** The entries of one area, in construction order. */
    using EntryList = std::vector<ServerParameterDescriptor*>;
    /** Builds an area (on first call) and answers its entries. */
    using EntryListFunction = const EntryList& (*)();

    /** One registered area. */
    struct Area
    {
        /** The area's name, for messages. */
        const char* name;
        /** Builds the area and answers its entries. */
        EntryListFunction getEntries;
    };

    /** Builds every area, in the catalogue's order; call once at start-up, before any
        other thread starts, so that registry ids come in a stable order. */
    static void build();

    /** The areas, in the catalogue's order. */
    static std::vector<Area> getAreas();

    /** Every entry of every area (building them). */
    static EntryList getAllEntries();
};
} // namespace Corvane
