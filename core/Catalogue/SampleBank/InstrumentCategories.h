#pragma once

#include <string>

namespace Corvane
{
/** The built-in instrument categories of sounds: 16 main categories with up to 8 sub-categories
    each; any other index reads as a user category. */
class InstrumentCategories
{
public:
    /** Rows in the table (the last two are empty). */
    static constexpr int numRows = 18;
    /** Built-in main categories. */
    static constexpr int numMainCategories = 16;
    /** Sub-categories a row can hold. */
    static constexpr int maxSubCategories = 8;

    /** The number of sub-categories of a built-in main category; 0 for any other index. */
    static int getNumSubCategories (int main);
    /** The main category's name, or "User " and the index. */
    static std::string getMainCategoryName (int main);
    /** The sub-category's name, or "User " and the main index. */
    static std::string getSubCategoryName (int main, int sub);
};
} // namespace Corvane
