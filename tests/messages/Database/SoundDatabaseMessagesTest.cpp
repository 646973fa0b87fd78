#include "../Api/ApiSchema.h"

#include "Database/SoundDatabase.pb.h"
#include "Database/SoundDatabaseRecord.pb.h"
#include "Database/SoundDatabaseSearchCondition.pb.h"
#include "Database/SoundDatabaseSortCondition.pb.h"

#include <gtest/gtest.h>

using namespace ApiSchema;
using CorvaneTest::wireHex;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
const std::string package = "ZubiProtocolMessage.SoundDatabase";
const std::string pfx = "ZubiProtocolMessage.SoundDatabase.";
} // namespace

TEST (SoundDatabaseMessages, Vocabulary)
{
    CorvaneTest::expectFile ("Database/SoundDatabase.proto", package, {});
    CorvaneTest::expectArenasOnly ("Database/SoundDatabase.proto");
    CorvaneTest::expectFileMessages ("Database/SoundDatabase.proto", { "Instrument", "Song" });

    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName ("Database/SoundDatabase.proto");
    ASSERT_NE (file, nullptr);
    ASSERT_EQ (file->enum_type_count(), 2);
    EXPECT_EQ (file->enum_type (0)->name(), "Column");
    EXPECT_EQ (file->enum_type (1)->name(), "DataType");

    CorvaneTest::expectEnum (pfx + "Column",
                             { { "COLUMN_ID", 0 }, { "COLUMN_UUID", 1 }, { "COLUMN_DATA_TYPE", 2 }, { "COLUMN_NAME", 3 },
                               { "COLUMN_FILE_PATH", 4 }, { "COLUMN_REFERENCE_UUID", 5 }, { "COLUMN_GENRE", 6 },
                               { "COLUMN_INSTRUMENT_MAIN_CATEGORY", 7 }, { "COLUMN_INSTRUMENT_SUB_CATEGORY", 8 },
                               { "COLUMN_AUTHOR", 9 }, { "COLUMN_SONG_TITLE", 10 }, { "COLUMN_SONG_ARTIST", 11 },
                               { "COLUMN_CREATED_DATE_TIME", 12 }, { "COLUMN_LAST_MODIFIED_DATE_TIME", 13 },
                               { "COLUMN_LAST_ACCESSED_DATE_TIME", 14 }, { "COLUMN_TOTAL_PLAY_TIME", 15 }, { "COLUMN_TAG", 16 },
                               { "COLUMN_RATING", 17 }, { "COLUMN_COLLECTION_NAME", 18 }, { "COLUMN_INDEX_IN_COLLECTION", 19 },
                               { "COLUMN_PCM_MEMORY_SIZE", 20 }, { "COLUMN_SYSTEM_MEMORY_SIZE", 21 }, { "COLUMN_COLOR", 22 },
                               { "COLUMN_NOTE", 23 }, { "COLUMN_IS_IN_PROGRAM_BANK", 24 }, { "COLUMN_BANK_AND_PROGRAM", 25 },
                               { "COLUMN_PRODUCT", 26 }, { "COLUMN_ADDITIONAL_TYPE", 27 }, { "COLUMN_WRITE_PROTECTED", 28 } });
    CorvaneTest::expectEnum (pfx + "DataType",
                             { { "DATA_TYPE_UNKNOWN", 0 }, { "DATA_TYPE_SAMPLE", 1 }, { "DATA_TYPE_MULTISAMPLE", 2 },
                               { "DATA_TYPE_MULTISAMPLE_SET", 3 }, { "DATA_TYPE_PROGRAM", 4 }, { "DATA_TYPE_PERFORMANCE", 5 },
                               { "DATA_TYPE_ARPEGGIO_PATTERN", 6 }, { "DATA_TYPE_PIANO_TYPE", 7 }, { "DATA_TYPE_SCALE", 8 },
                               { "DATA_TYPE_WAVE_SEQUENCER", 9 }, { "DATA_TYPE_STEP_SEQUENCER", 10 },
                               { "DATA_TYPE_CLASSIC_VECTOR_EG", 11 }, { "DATA_TYPE_EFFECT", 12 },
                               { "DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL", 13 },
                               { "DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE", 14 },
                               { "DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE", 15 }, { "DATA_TYPE_SOUND_LIST", 16 },
                               { "DATA_TYPE_MULTI_LANE_STEP_SEQUENCER", 17 }, { "DATA_TYPE_ORRERY_PHYSICS", 18 },
                               { "DATA_TYPE_WAVE_TABLE", 19 } });
    CorvaneTest::expectMessage (pfx + "Instrument", { scalar (1, "main_category", Type::TYPE_STRING), scalar (2, "sub_category", Type::TYPE_STRING) });
    CorvaneTest::expectMessage (pfx + "Song", { scalar (1, "title", Type::TYPE_STRING), scalar (2, "artist", Type::TYPE_STRING) });
}

TEST (SoundDatabaseMessages, Record)
{
    CorvaneTest::expectFile ("Database/SoundDatabaseRecord.proto", package, { "Database/SoundDatabase.proto", "Storage/ObjectInfo.proto" });
    CorvaneTest::expectArenasOnly ("Database/SoundDatabaseRecord.proto");
    CorvaneTest::expectFileMessages ("Database/SoundDatabaseRecord.proto", { "Record" });
    CorvaneTest::expectMessage (pfx + "Record", { scalar (1, "id", Type::TYPE_INT64), enumField (2, "data_type", pfx + "DataType"),
                                                  message (3, "info", "ZubiProtocolMessage.ObjectInfo"),
                                                  list (4, "reference_id", Type::TYPE_INT64) });

    // A record read without metadata columns has no info at all; one with an empty info keeps it.
    SD::Record record;
    record.set_id (3);
    record.set_data_type (SD::DATA_TYPE_SOUND_LIST);
    EXPECT_EQ (wireHex (record), "08 03 10 10");
    record.mutable_info();
    EXPECT_EQ (wireHex (record), "08 03 10 10 1a 00");

    // The open enum keeps a stored number it does not know.
    SD::Record parsed;
    ASSERT_TRUE (parsed.ParseFromString (CorvaneTest::fromHex ("10 19")));
    EXPECT_EQ (static_cast<int> (parsed.data_type()), 25);
}

TEST (SoundDatabaseMessages, SearchCondition)
{
    CorvaneTest::expectFile ("Database/SoundDatabaseSearchCondition.proto", package, { "Database/SoundDatabase.proto" });
    CorvaneTest::expectArenasOnly ("Database/SoundDatabaseSearchCondition.proto");
    CorvaneTest::expectFileMessages ("Database/SoundDatabaseSearchCondition.proto", { "SearchCondition" });
    const std::string sc = pfx + "SearchCondition";
    CorvaneTest::expectNestedMessages (sc, { "TagGroup", "Rating", "WriteProtected" });
    const auto* descriptor = CorvaneTest::findMessage (sc);
    ASSERT_NE (descriptor, nullptr);
    ASSERT_EQ (descriptor->enum_type_count(), 2);
    EXPECT_EQ (descriptor->enum_type (0)->name(), "KeywordSearchOption");
    EXPECT_EQ (descriptor->enum_type (1)->name(), "IntOperator");

    CorvaneTest::expectEnum (sc + ".KeywordSearchOption",
                             { { "KEYWORD_SEARCH_OPTION_CONTAINS", 0 }, { "KEYWORD_SEARCH_OPTION_STARTS_WITH", 1 },
                               { "KEYWORD_SEARCH_OPTION_ENDS_WITH", 2 }, { "KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY", 3 } });
    CorvaneTest::expectEnum (sc + ".IntOperator",
                             { { "INT_OPERATOR_EQUAL_TO", 0 }, { "INT_OPERATOR_NOT_EQUAL_TO", 1 }, { "INT_OPERATOR_GREATER_THAN", 2 },
                               { "INT_OPERATOR_LESS_THAN", 3 }, { "INT_OPERATOR_GREATER_THAN_OR_EQUAL_TO", 4 },
                               { "INT_OPERATOR_LESS_THAN_OR_EQUAL_TO", 5 } });
    CorvaneTest::expectMessage (sc + ".TagGroup", { list (1, "tag", Type::TYPE_STRING) });
    CorvaneTest::expectMessage (sc + ".Rating", { scalar (1, "rating", Type::TYPE_UINT32), enumField (2, "comparison_operator", sc + ".IntOperator") });
    CorvaneTest::expectMessage (sc + ".WriteProtected",
                                { scalar (1, "write_protected", Type::TYPE_BOOL), enumField (2, "comparison_operator", sc + ".IntOperator") });
    CorvaneTest::expectMessage (sc, { enumField (1, "data_type", pfx + "DataType", true),
                                      scalar (2, "genre", Type::TYPE_STRING),
                                      message (3, "instrument", pfx + "Instrument", true),
                                      message (4, "tag_group", sc + ".TagGroup", true),
                                      enumField (5, "column_to_search", pfx + "Column"),
                                      enumField (6, "keyword_search_option", sc + ".KeywordSearchOption"),
                                      scalar (7, "keyword", Type::TYPE_STRING),
                                      list (8, "color", Type::TYPE_UINT32),
                                      list (9, "collection_name", Type::TYPE_STRING),
                                      message (10, "rating", sc + ".Rating"),
                                      scalar (11, "product", Type::TYPE_STRING),
                                      list (12, "additional_type", Type::TYPE_STRING),
                                      list (14, "exclude_additional_type", Type::TYPE_STRING),
                                      message (13, "write_protected", sc + ".WriteProtected") });

    // Declared 14 before 13, written in number order; data types go packed.
    SD::SearchCondition search;
    search.add_data_type (SD::DATA_TYPE_PROGRAM);
    search.add_data_type (SD::DATA_TYPE_PERFORMANCE);
    search.add_exclude_additional_type ("X");
    search.mutable_write_protected()->set_write_protected (true);
    EXPECT_EQ (wireHex (search), "0a 02 04 05 6a 02 08 01 72 01 58");

    // A present rating with default values still travels, so the filter "rating == 0" survives.
    SD::SearchCondition rating;
    rating.mutable_rating();
    EXPECT_EQ (wireHex (rating), "52 00");
}

TEST (SoundDatabaseMessages, SortCondition)
{
    CorvaneTest::expectFile ("Database/SoundDatabaseSortCondition.proto", package, { "Database/SoundDatabase.proto" });
    CorvaneTest::expectArenasOnly ("Database/SoundDatabaseSortCondition.proto");
    CorvaneTest::expectFileMessages ("Database/SoundDatabaseSortCondition.proto", { "SortCondition" });
    const std::string sc = pfx + "SortCondition";
    CorvaneTest::expectNestedMessages (sc, { "SortKeyOrder" });
    CorvaneTest::expectEnum (sc + ".Key",
                             { { "KEY_DATA_TYPE", 0 }, { "KEY_NAME", 1 }, { "KEY_INSTRUMENT_CATEGORY", 2 }, { "KEY_AUTHOR", 3 },
                               { "KEY_SONG_TITLE", 4 }, { "KEY_SONG_ARTIST", 5 }, { "KEY_CREATED_TIME", 6 },
                               { "KEY_LAST_MODIFIED_TIME", 7 }, { "KEY_LAST_ACCESSED_TIME", 8 }, { "KEY_TOTAL_PLAY_TIME", 9 },
                               { "KEY_RATING", 10 }, { "KEY_COLLECTION_AND_INDEX", 11 }, { "KEY_COLOR", 12 },
                               { "KEY_BANK_AND_PROGRAM", 13 }, { "KEY_PRODUCT", 14 }, { "KEY_ADDITIONAL_TYPE", 15 },
                               { "KEY_WRITE_PROTECTED", 16 } });
    CorvaneTest::expectEnum (sc + ".Order", { { "ORDER_DEFAULT", 0 }, { "ORDER_ASCENDING", 1 }, { "ORDER_DESCENDING", 2 } });
    CorvaneTest::expectMessage (sc + ".SortKeyOrder", { enumField (1, "key", sc + ".Key"), enumField (2, "order", sc + ".Order") });
    CorvaneTest::expectMessage (sc, { message (1, "sort_key_order", sc + ".SortKeyOrder", true) });

    SD::SortCondition sort;
    auto* entry = sort.add_sort_key_order();
    entry->set_key (SD::SortCondition::KEY_NAME);
    entry->set_order (SD::SortCondition::ORDER_DESCENDING);
    sort.add_sort_key_order()->set_key (SD::SortCondition::KEY_DATA_TYPE);
    EXPECT_EQ (wireHex (sort), "0a 04 08 01 10 02 0a 00");
}
