// The product service's reset and install of the user sample bank, which a restore calls.
#include "TestProductService.h"

#include "Library/SoundLibrary.h"
#include "Server/ServerRoot.h"
#include "Server/Server.h"
#include "Server/ServiceMethodGuard.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Path.h>

#include <filesystem>

namespace Corvane::TestInstrument
{
namespace cp = ZubiProtocolMessage::CommonProduct;

namespace
{
constexpr const char* serviceName = "ProductService";

/** The bank a request names, when it is 16 bytes naming a sample bank of the user. */
bool readUserBank (const std::string& bytes, Uuid& bank)
{
    if (bytes.size() != Uuid::size)
        return false;

    bank = Uuid::fromBytes (bytes.data(), bytes.size());
    return isSampleBankUuid (bank) && ReservedUuid::getOwner (bank) == ReservedUuid::user;
}
} // namespace

void TestProductService::ResetUserSampleBank (const cp::ResetUserSampleBankRequest& request,
                                              rpcz::reply<cp::ResetUserSampleBankResponse> reply)
{
    record ("ResetUserSampleBank", request);
    answerGuarded<cp::ResetUserSampleBankResponse> (serviceName, "ResetUserSampleBank", reply, [&] (auto& response)
    {
        Uuid bank;
        auto* library = SoundLibrary::getInstanceIfCreated();

        if (! readUserBank (request.bank_uuid(), bank))
            return response.set_result (ZubiProtocolMessage::RESULT_WRONG_PARAMETER);

        // The bank's files, rows and loaded bank go; its folder stays, empty, for the files to come.
        if (library == nullptr || library->getCollectionsFolder().empty() || ! library->deleteSampleCollection (&server.getContext(), bank))
            return response.set_result (ZubiProtocolMessage::RESULT_GENERIC_FAILURE);

        std::error_code error;
        std::filesystem::create_directories (getReservedUuidFolder (library->getCollectionsFolder(), bank), error);
        response.set_result (error ? ZubiProtocolMessage::RESULT_FILE_IO_ERROR : ZubiProtocolMessage::RESULT_OK);
    });
}

void TestProductService::InstallUserSampleBank (const cp::InstallUserSampleBankRequest& request,
                                                rpcz::reply<cp::InstallUserSampleBankResponse> reply)
{
    record ("InstallUserSampleBank", request);
    answerGuarded<cp::InstallUserSampleBankResponse> (serviceName, "InstallUserSampleBank", reply, [&] (auto& response)
    {
        Uuid bank;
        auto* library = SoundLibrary::getInstanceIfCreated();

        if (! readUserBank (request.bank_uuid(), bank))
            return response.set_result (ZubiProtocolMessage::RESULT_WRONG_PARAMETER);

        if (library == nullptr || library->getCollectionsFolder().empty())
            return response.set_result (ZubiProtocolMessage::RESULT_GENERIC_FAILURE);

        // The bank's metadata file is named by its UUID; the import checks it and its data files
        // before the bank and its multisamples are registered.
        const auto metadata = getReservedUuidFolder (library->getCollectionsFolder(), bank) + "/" + bank.toString();
        std::error_code error;

        if (! std::filesystem::is_regular_file (metadata, error))
            return response.set_result (ZubiProtocolMessage::RESULT_FILE_IO_ERROR);

        SoundLibraryBase::ImportOptions options;
        options.path = Poco::Path (metadata);
        options.systemRoot = &server.getContext();
        SoundLibraryBase::ImportResult result;

        if (! library->importInternalFile (options, result))
            response.set_result (ZubiProtocolMessage::RESULT_FILE_CONTENT_ERROR);
    });
}
} // namespace Corvane::TestInstrument
