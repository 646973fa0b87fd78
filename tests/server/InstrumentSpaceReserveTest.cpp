// The instrument program started on a data folder whose space reserve's place holds something
// else: a folder, or a link to another file. The start sets it aside, says so, and makes the
// reserve, a file of its own, in its place.

#include "RunningInstrument.h"

#include <fstream>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;

struct Occupant
{
    const char* name;
    /** Lays it out in the reserve's place. */
    void (*make) (const fs::path& place, const fs::path& elsewhere);
    /** What the start calls it. */
    const char* said;
};

const Occupant occupants[] = {
    { "Folder", [] (const fs::path& place, const fs::path&) { fs::create_directories (place / "kept"); }, "a folder" },
    { "LinkToAFile",
      [] (const fs::path& place, const fs::path& elsewhere)
      {
          std::ofstream (elsewhere, std::ios::binary) << std::string (1u << 20, 'x');
          fs::create_symlink (elsewhere, place);
      },
      "a link" },
    { "DanglingLink", [] (const fs::path& place, const fs::path& elsewhere) { fs::create_symlink (elsewhere, place); }, "a link" },
};

class InstrumentSpaceReserveTest : public RunningInstrument, public testing::WithParamInterface<Occupant>
{
protected:
    void SetUp() override
    {
        fs::create_directories (reserve().parent_path());
        GetParam().make (reserve(), data.path() / "elsewhere");
        RunningInstrument::SetUp();
    }

    fs::path reserve() const { return dataFolder() / "Internal/Database/Space Reserve"; }
};
} // namespace

TEST_P (InstrumentSpaceReserveTest, WhatStandsInTheReservesPlaceIsSetAsideAndTheReserveMade)
{
    ASSERT_NE (instrument, nullptr);
    const auto output = instrument->getOutput();
    EXPECT_NE (output.find (std::string ("is ") + GetParam().said + ", not the space reserve; it is set aside as "), std::string::npos) << output;

    const auto status = fs::symlink_status (reserve());
    EXPECT_TRUE (fs::is_regular_file (status)) << "the reserve is a file of its own";
    std::error_code error;
    EXPECT_EQ (fs::file_size (reserve(), error), 1u << 20);
    const auto aside = fs::symlink_status (reserve().string() + " (set aside 1)");
    EXPECT_TRUE (fs::exists (aside) || fs::is_symlink (aside)) << "what stood there is kept";
    if (std::string (GetParam().name) == "LinkToAFile")
    {
        EXPECT_EQ (fs::file_size (data.path() / "elsewhere", error), 1u << 20) << "the linked file is left alone";
    }
}

INSTANTIATE_TEST_SUITE_P (Occupants, InstrumentSpaceReserveTest, testing::ValuesIn (occupants),
                          [] (const testing::TestParamInfo<Occupant>& info) { return std::string (info.param.name); });
} // namespace CorvaneServerTest
