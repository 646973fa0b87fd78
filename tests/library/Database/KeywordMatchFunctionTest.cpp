/*
 * Compares the SQL function keyword_match, and its C++ counterpart, with SQLite's own LIKE. The
 * first test runs every pairing of mode, keyword and text through both on one connection and
 * demands equal answers, so no expected values are written down. The second test covers what a
 * single LIKE cannot express: several texts in one call, and NULL among the arguments.
 */
#include "Database/KeywordMatchFunction.h"
#include "Database/SQLiteSession.h"
#include "Database/SqlText.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
namespace Match = Corvane::KeywordMatchFunction;

// The LIKE pattern the function stands in for.
std::string patternOf (const std::string& keyword, Match::Mode mode)
{
    // The keyword goes into the pattern unescaped, so the comparison holds only for keywords
    // without % and _.
    switch (mode)
    {
        case Match::startsWith: return keyword + "%";
        case Match::endsWith:   return "%" + keyword;
        case Match::equals:     return keyword;
        case Match::contains:
        default:                return "%" + keyword + "%";
    }
}
} // namespace

// Whatever a connection's LIKE answers for a keyword without wildcards, the function answers too.
TEST (KeywordMatchFunction, AnswersAsLikeDoesOnTheSameConnection)
{
    CorvaneTest::TemporaryFolder folder;
    auto session = Corvane::SQLiteSession::getSession ((folder.path() / "match.db").string());

    // The accented letters are there because case folding outside ASCII depends on how the
    // connection's LIKE works. The function has to follow it either way.
    const std::string texts[] = { "", "Warm Pad", "warm pad", "WARM PAD 2", "Pad", "pa", "Épique pad", "épique", "a;b;", "x'y" };
    const std::string keywords[] = { "", "pad", "PAD", "warm", "Warm Pad", "d", "É", "é", "a;", "'" };

    for (const auto mode : { Match::contains, Match::startsWith, Match::endsWith, Match::equals })
        for (const auto& keyword : keywords)
            for (const auto& text : texts)
            {
                // Starting at -1 keeps a value that was never written apart from the answers 0 and
                // 1.
                std::int64_t like = -1, function = -1;
                ASSERT_TRUE (session->selectInt64 ("SELECT " + Corvane::quoteSqlString (text) + " LIKE "
                                                       + Corvane::quoteSqlString (patternOf (keyword, mode)),
                                                   like));
                ASSERT_TRUE (session->selectInt64 ("SELECT keyword_match(" + Corvane::quoteSqlString (keyword) + ","
                                                       + std::to_string ((int)mode) + "," + Corvane::quoteSqlString (text) + ")",
                                                   function));
                EXPECT_EQ (function, like) << "mode " << (int)mode << ", keyword '" << keyword << "', text '" << text << "'";
                // The C++ function has to give the same answer as the SQL one.
                EXPECT_EQ (Match::matches (keyword, mode, text), like == 1);
            }
}

TEST (KeywordMatchFunction, AnyOfManyTextsMatchesAndNullsNever)
{
    CorvaneTest::TemporaryFolder folder;
    auto session = Corvane::SQLiteSession::getSession ((folder.path() / "match.db").string());

    // The arguments are the keyword, the mode as a number, then any number of texts. One matching
    // text is enough: of NULL, 'a' and 'my PAD' the last one gives 1. A NULL text is passed over,
    // and a NULL keyword or an absent text gives 0, not NULL.
    const struct
    {
        const char* arguments;
        std::int64_t expected;
    } cases[] = {
        { "'pad',0,NULL,'a','my PAD'", 1 },
        { "'pad',0,NULL,NULL", 0 },
        { "'pad',0", 0 },
        { "NULL,0,'pad'", 0 },
        { "'b',1,'ab','ba'", 1 },
        { "'b',3,'ab','B'", 1 },
    };

    for (const auto& c : cases)
    {
        std::int64_t value = -1;
        ASSERT_TRUE (session->selectInt64 (std::string ("SELECT keyword_match(") + c.arguments + ")", value)) << c.arguments;
        EXPECT_EQ (value, c.expected) << c.arguments;
    }
}
