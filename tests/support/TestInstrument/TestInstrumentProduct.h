#pragma once

#include "InstrumentProduct.h"

#include <memory>
#include <string>

namespace Corvane::TestInstrument
{
class ProductObject;
class TestProductService;

/** The test instrument's product: the instrument program's product with the product's own
    objects added. It registers the test voice model after "Off" and one test effect algorithm
    per effect type the editor's effect models edit, gives new programs and performances the
    product's layout, serves the test product service, and gives the engine the product object
    "sonavex" with the live "Set List" as its settings object, which the engine puts at the root
    of the object tree and keeps in the internal folder. */
class TestInstrumentProduct : public InstrumentProduct
{
public:
    /** The voice model and the effect types join the registries the system root has just made. */
    void initialiseSingletons() override;

    /** New programs and performances get the product's layout. */
    void contextCreated (Context& context) override;
    /** The first start of an empty data folder makes the factory content and imports it as the
        factory reset does (unless `setImportsFactoryContent` turned that off), and marks it made
        once it is on the disk; a start that finds it begun but not marked makes it again. Then
        the last selected performance is selected. */
    void engineStarted (Context& context) override;

    /** Forgets the engine's objects before they go. */
    void engineStopping (Context& context) override;

    /** The folder of the factory folder that the factory reset imports (`FactoryContent`). */
    const char* getFactoryContentFile() override;
    /** The reset installs the factory sample bank again, in its place among the collections. */
    void factoryResetStarting (const FactoryResetValues& values) override;
    /** The factory set list becomes the active one. */
    void factoryResetFinished() override;
    /** Written sounds get their times, as the hardware stamps them. */
    bool writesGetTimeStamps (ProductContext& context) override;

    /** Whether a first start imports the factory content (true unless turned off before the start). */
    void setImportsFactoryContent (bool imports) noexcept { importsFactoryContent = imports; }
    /** The product object "sonavex" (`ProductObject`). */
    std::unique_ptr<ServerObject> createProductSettings (Context& context) override;
    /** A `TestProductService` of the server (kept for `getProductService`). */
    std::unique_ptr<rpcz::service> createProductService (Server& server) override;

    /** The service the server serves, or null before the server started. */
    TestProductService* getProductService() const noexcept { return productService; }

    /** The file of the factory folder that marks the factory content imported. */
    static constexpr const char* factoryContentMarkerName = "Imported";

    /** The file of the data folder that holds the calibration block. */
    static constexpr const char* calibrationFileName = "CalibrationData.bin";
    /** The block of the calibration file; no bytes while there is none. Throws when the file
        exists but cannot be read. */
    void getCalibrationData (std::string& bytes) override;
    /** Replaces the calibration file whole (written beside it, then renamed over it); throws
        when that fails or the instrument has no data folder. */
    void setCalibrationData (const std::string& bytes) override;

private:
    TestProductService* productService = nullptr;
    Context* startedContext = nullptr;      // from the engine's start to its stop
    ProductObject* productObject = nullptr; // the engine's, from its start to its stop
    bool importsFactoryContent = true;
};
} // namespace Corvane::TestInstrument
