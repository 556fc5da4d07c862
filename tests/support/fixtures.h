// Fixture generator: recipe databases built in a test's scratch directory.
//
// MakeRecord() builds a record with the given title, categories and deletion
// mark; every other byte is filled from the seed so that a round trip shows
// any byte a program should not have touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "tools/sample_data.h"

namespace TestSupport {

using SampleRecipe = SampleData::Recipe;

DbFiles::IndexRecord MakeRecord(const std::string& title, const std::vector<std::string>& categories,
                                std::int16_t deletionMark = 0, std::uint32_t seed = 1);

// A header record of random bytes.
DbFiles::IndexRecord MakeHeader(std::uint32_t seed = 7);

// Writes hostDirectory/INDEX.MME (creating the directory): header + records,
// plus trailingBytes extra bytes (a partial record) when asked.
void WriteIndex(const std::string& hostDirectory, const std::vector<DbFiles::IndexRecord>& records,
                std::size_t trailingBytes = 0, const std::string& fileName = "INDEX.MME");

// Writes hostDirectory/CATFILE.MME: 12-byte records, no end marker.
void WriteCategoryFile(const std::string& hostDirectory, const std::vector<std::string>& names);

// The records of an index file (header first); a trailing partial record dropped.
std::vector<DbFiles::IndexRecord> ReadIndex(const std::string& hostPath);

// A header and recipes "Dish 0" ... of category Soups, their other bytes from the seed.
std::vector<DbFiles::IndexRecord> NumberedDishes(int recipes, std::uint32_t seed);

// The bytes of an index file holding these records.
std::string IndexBytes(const std::vector<DbFiles::IndexRecord>& records);

// The sample recipes of tests/data (a few thousand real titles).
const std::vector<SampleRecipe>& SampleRecipes();

// The sample category names, most frequent first.
const std::vector<std::string>& SampleCategories();

}  // namespace TestSupport
