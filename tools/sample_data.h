// The sample data files of tests/data, for the tests, the benchmarks and the
// sample collection maker.
//
// recipes_sample.tsv: one recipe per line, the title, then up to five
// category fields, parted by TABs. categories.tsv: a category name, a TAB and
// its count. ReadSampleRecipes and ReadSampleCategories return them in file
// order, titles cut to 60 bytes and names to 11 (the limits of the index
// record); empty lines and lines without a name are passed over, empty
// category fields dropped. A file that cannot be read gives an empty list.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace SampleData {

struct Recipe {
    std::string title;
    std::vector<std::string> categories;  // up to five
};

inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

inline std::vector<Recipe> ReadSampleRecipes(const std::string& path) {
    std::vector<Recipe> recipes;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields = SplitTabs(line);
        if (fields.empty()) continue;
        Recipe recipe{fields[0].substr(0, 60), {}};
        for (std::size_t i = 1; i < fields.size() && recipe.categories.size() < 5; ++i)
            if (!fields[i].empty()) recipe.categories.push_back(fields[i].substr(0, 11));
        recipes.push_back(recipe);
    }
    return recipes;
}

inline std::vector<std::string> ReadSampleCategories(const std::string& path) {
    std::vector<std::string> names;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields = SplitTabs(line);
        if (!fields.empty() && !fields[0].empty()) names.push_back(fields[0].substr(0, 11));
    }
    return names;
}

}  // namespace SampleData
