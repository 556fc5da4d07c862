// Makes a small sample recipe collection for trying the programs by hand.
//
//   make_sample_database <directory> <recipes.tsv> <categories.tsv>
//
// Writes <directory>/INDEX.MME and CATFILE.MME (about 600 recipes) and a
// second database <directory>/MORE/ (about 300 recipes, some of them the same
// titles, a few flagged for deletion). Existing files are replaced.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tools/sample_data.h"

namespace {

constexpr int RecordSize = 634;

using SampleData::Recipe;

// Lays out one record. Byte 0 is the title length and bytes 1 to 60 the title; five category slots
// of 12 bytes follow at 61, 73, 85, 97 and 109, each a length byte and 11 characters; bytes 121
// and 122 hold the mark, low byte first. The rest is random filler, so a program that loses or
// alters those bytes is noticed.
std::string Record(const Recipe& recipe, bool flagged, std::mt19937& random) {
    std::string bytes(RecordSize, '\0');
    for (int i = 123; i < RecordSize; ++i) bytes[i] = static_cast<char>(random() & 0xFF);
    std::string title = recipe.title.substr(0, 60);
    // The length has to be stored before the title is padded, or it would be 60 for every recipe.
    // The category slots below follow the same order.
    bytes[0] = static_cast<char>(title.size());
    title.resize(60, ' ');
    bytes.replace(1, 60, title);
    for (int slot = 0; slot < 5; ++slot) {
        // Categories after the fifth are dropped and longer names are cut to 11 characters. An
        // unused slot gets length 0 and 11 blanks.
        std::string name = slot < static_cast<int>(recipe.categories.size()) ? recipe.categories[slot].substr(0, 11) : "";
        bytes[61 + 12 * slot] = static_cast<char>(name.size());
        name.resize(11, ' ');
        bytes.replace(62 + 12 * slot, 11, name);
    }
    std::uint16_t mark = flagged ? 30000 : 0;
    bytes[121] = static_cast<char>(mark & 0xFF);
    bytes[122] = static_cast<char>(mark >> 8);
    return bytes;
}

void WriteDatabase(const std::filesystem::path& directory, const std::vector<Recipe>& recipes,
                   const std::vector<std::string>& categories, int flagEvery, std::mt19937& random) {
    std::filesystem::create_directories(directory);
    std::ofstream index(directory / "INDEX.MME", std::ios::binary | std::ios::trunc);
    std::string header(RecordSize, '\0');
    for (auto& byte : header) byte = static_cast<char>(random() & 0xFF);
    // The header takes a whole record, so recipe n, counted from 1, starts at byte n times 634.
    index << header;
    for (std::size_t i = 0; i < recipes.size(); ++i)
        index << Record(recipes[i], flagEvery > 0 && i % flagEvery == 0, random);
    std::ofstream table(directory / "CATFILE.MME", std::ios::binary | std::ios::trunc);
    for (const auto& name : categories) {
        std::string field = name.substr(0, 11);
        table << static_cast<char>(field.size());
        field.resize(11, ' ');
        table << field;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_sample_database <directory> <recipes.tsv> <categories.tsv>\n";
        return 2;
    }
    std::vector<Recipe> recipes = SampleData::ReadSampleRecipes(argv[2]);
    std::vector<std::string> categories = SampleData::ReadSampleCategories(argv[3]);
    // The slices below reach recipe 850 and category 60, so these minimums keep them inside the
    // vectors.
    if (recipes.size() < 900 || categories.size() < 100) {
        std::cerr << "make_sample_database: not enough sample data\n";
        return 1;
    }
    // The fixed seed makes repeated runs with the same input write the same bytes. Both databases
    // draw from this one generator by reference, so changing the first also changes the filler of
    // the second.
    std::mt19937 random(2026);
    std::filesystem::path directory = argv[1];
    std::vector<Recipe> first(recipes.begin(), recipes.begin() + 600);
    // Starting at 550 repeats the last 50 recipes of the first database.
    std::vector<Recipe> second(recipes.begin() + 550, recipes.begin() + 850);
    std::vector<std::string> firstTable(categories.begin(), categories.begin() + 60);
    WriteDatabase(directory, first, firstTable, 0, random);
    // An interval of 25 over 300 recipes flags 12 of them, at positions 0, 25 and so on up to 275.
    WriteDatabase(directory / "MORE", second, categories, 25, random);
    std::cout << "sample databases in " << directory.string() << " and " << (directory / "MORE").string() << "\n";
    return 0;
}
