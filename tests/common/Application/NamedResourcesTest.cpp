/*
 * Checks the table of embedded resources from both sides: every listed name must give bytes of the
 * kind its suffix promises, and the table must hold as many entries as the list. Adding or
 * removing a resource therefore means changing the list as well. Names outside the table must give
 * a null pointer and a size of zero.
 */
#include <BinaryData.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const resourceNames[] = {
    "RobotoRegular_ttf", "SonavexLogomedium_png", "SonavexLibrarianIcon_png", "InspectorButton_png",
    "iconArrowDown_png", "iconArrowLeft_png", "iconArrowRight_png", "iconRandomize_png",
    "iconEnable_svg", "iconFilterDatabase_svg", "iconLock_svg", "iconMagnifier_svg", "iconRemove_svg", "iconSave_svg",
    "iconFavoriteOn_svg", "iconFavoriteOff_svg", "iconFavoriteMixed_svg",
    "doubleBreve_svg", "doubleBreveDotted_svg", "doubleBreveTriplet_svg", "breve_svg", "breveDotted_svg", "breveTriplet_svg",
    "whole_svg", "wholeDotted_svg", "wholeTriplet_svg", "half_svg", "halfDotted_svg", "halfTriplet_svg",
    "quarter_svg", "quarterDotted_svg", "quarterTriplet_svg", "_8th_svg", "_8thDotted_svg", "_8thTriplet_svg",
    "_16th_svg", "_16thDotted_svg", "_16thTriplet_svg", "_32nd_svg", "_32ndDotted_svg", "_32ndTriplet_svg",
    "_64th_svg", "_64thDotted_svg"
};
} // namespace

TEST (NamedResources, EveryResourceIsFoundWithItsBytes)
{
    for (const char* name : resourceNames)
    {
        // Starts at -1 so that a lookup which leaves the size untouched fails the check for a
        // positive size.
        int size = -1;
        const char* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_GT (size, 0) << name;
        const std::string start (data, (size_t) std::min (size, 8));

        // A PNG file opens with a byte that is not a letter, so its three letters are looked for
        // from offset 1, while the other kinds are matched from offset 0.
        if (std::string (name).ends_with ("_png"))
            EXPECT_EQ (start.substr (1, 3), "PNG") << name;
        else if (std::string (name).ends_with ("_svg"))
            EXPECT_EQ (start.substr (0, 4), "<svg") << name;
        else
            EXPECT_EQ (start.substr (0, 4), std::string ("\0\1\0\0", 4)) << name; // TrueType
    }

    EXPECT_EQ (BinaryData::namedResourceListSize, (int) std::size (resourceNames));
}

TEST (NamedResources, UnknownNamesGiveNothing)
{
    // A name in the wrong case, an empty one, a null pointer, a name without its suffix and the
    // name of a help file must all miss.
    for (const char* name : { "robotoregular_ttf", "", static_cast<const char*> (nullptr), "iconFavoriteOn", "Cutoff_En_txt" })
    {
        // Starts at a value other than zero, so the lookup has to clear the size itself on a miss.
        int size = 99;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }
}
