// Benchmark of the category table's index: what it costs to build, per
// table, and what the rules cost per recipe once it is built.
//
//   build/bench/category_index_bench [recipes (default 200000)] [names: only that table]
//
// Tables: the first 20 sample category names, the 400 sample names, those
// 400 followed by made-up names up to 2,000 (a large real table), and made-up
// names up to the largest table a database may have. Each is indexed many
// times (MakeCategoryRules with every rule on, the call the zap pass makes
// once per database) and the fastest build is printed; the 2,000-name build
// has the aim of staying below 0.3 ms. Then the rules are applied to the
// given number of recipes of sample categories (some in other case or cut
// short, as in zap_rules_bench) and of distinct made-up values, for scale:
// on values held in place, as the zap pass applies them, and with strings.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "tools/sample_data.h"
#include "zapper/category_rules.h"
#include "zapper/category_table.h"

namespace {

namespace fs = std::filesystem;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

fs::path DataFile(const char* name) { return fs::path(RECIPE_SOURCE_DIR) / "tests" / "data" / name; }

std::string MadeUpName(std::mt19937& random) {
    std::string name;
    const int length = 4 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) name += static_cast<char>((i == 0 ? 'A' : 'a') + random() % 26);
    return name;
}

// The sample names, cut or filled up with made-up names to count.
std::vector<std::string> TableOf(std::size_t count, std::mt19937& random) {
    std::vector<std::string> names = SampleData::ReadSampleCategories(DataFile("categories.tsv").string());
    if (names.size() > count) names.resize(count);
    while (names.size() < count) names.push_back(MadeUpName(random));
    return names;
}

// Seconds of the fastest of the rounds of one build.
double FastestBuild(const Zapper::CategoryTable& table, int rounds) {
    const Zapper::RuleSettings all{true, true, true, true};
    double fastest = 1e30;
    std::size_t sink = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = Now();
        Zapper::CategoryRules rules = Zapper::MakeCategoryRules(table, all);
        fastest = std::min(fastest, Now() - start);
        sink += rules.settings.AddNone ? 1 : 0;
    }
    if (sink == 0) std::puts("");
    return fastest;
}

std::vector<Zapper::CategoryValues> SampleRecipes(std::size_t count, std::mt19937& random) {
    std::vector<std::vector<std::string>> lists;
    for (const SampleData::Recipe& recipe : SampleData::ReadSampleRecipes(DataFile("recipes_sample.tsv").string()))
        lists.push_back(recipe.categories);
    if (lists.empty()) lists.push_back({"Main dish"});
    std::vector<Zapper::CategoryValues> recipes(count);
    for (Zapper::CategoryValues& values : recipes) {
        const std::vector<std::string>& list = lists[random() % lists.size()];
        for (std::size_t k = 0; k < list.size() && k < values.size(); ++k) {
            std::string name = list[k];
            switch (random() % 8) {
            case 0:
                for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
                break;
            case 1:
                if (name.size() > 3) name.pop_back();
                break;
            case 2: name = "Xq" + name.substr(0, 9); break;
            default: break;
            }
            values[k] = name;
        }
    }
    return recipes;
}

std::vector<Zapper::CategoryValues> DistinctRecipes(std::size_t count, std::mt19937& random) {
    std::vector<Zapper::CategoryValues> recipes(count);
    for (Zapper::CategoryValues& values : recipes)
        for (std::string& value : values) {
            value.clear();
            for (int i = 0; i < 11; ++i) value += static_cast<char>('a' + random() % 26);
        }
    return recipes;
}

std::vector<Zapper::SlotValues> InPlace(const std::vector<Zapper::CategoryValues>& recipes) {
    std::vector<Zapper::SlotValues> slots(recipes.size());
    for (std::size_t i = 0; i < recipes.size(); ++i)
        for (std::size_t k = 0; k < slots[i].size(); ++k) {
            slots[i][k].length = static_cast<std::uint8_t>(recipes[i][k].size());
            std::copy(recipes[i][k].begin(), recipes[i][k].end(), slots[i][k].bytes.begin());
        }
    return slots;
}

// Seconds per recipe of the rules over the recipes, on values held in place
// (as the zap pass applies them), and with strings.
double RuleSeconds(Zapper::CategoryRules& rules, const std::vector<Zapper::SlotValues>& recipes) {
    std::size_t sink = 0;
    const double start = Now();
    for (const Zapper::SlotValues& values : recipes) sink += Zapper::ApplySlotRules(rules, values)[0].length;
    const double seconds = (Now() - start) / static_cast<double>(recipes.size());
    if (sink == 1) std::puts("");
    return seconds;
}

double StringRuleSeconds(const Zapper::CategoryRules& rules, const std::vector<Zapper::CategoryValues>& recipes) {
    std::size_t sink = 0;
    const double start = Now();
    for (const Zapper::CategoryValues& values : recipes) sink += Zapper::ApplyCategoryRules(rules, values)[0].size();
    const double seconds = (Now() - start) / static_cast<double>(recipes.size());
    if (sink == 1) std::puts("");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t recipes = static_cast<std::size_t>(std::max(1000, argc > 1 ? std::atoi(argv[1]) : 200000));
    std::mt19937 random(2024);
    struct Size {
        std::size_t names;
        int rounds;
        const char* figure;
    };
    const Size sizes[] = {{20, 2000, "category_index_20_names"},
                          {400, 500, "category_index_400_names"},
                          {2000, 200, "category_index_2000_names"},
                          {10000, 20, "category_index_10000_names"}};
    const Zapper::RuleSettings all{true, true, true, true};
    const std::vector<Zapper::CategoryValues> sample = SampleRecipes(recipes, random);
    const std::vector<Zapper::CategoryValues> distinct = DistinctRecipes(recipes, random);
    const std::vector<Zapper::SlotValues> sampleSlots = InPlace(sample), distinctSlots = InPlace(distinct);
    const std::size_t only = argc > 2 ? static_cast<std::size_t>(std::atoi(argv[2])) : 0;
    for (const Size& size : sizes) {
        if (only != 0 && size.names != only) continue;
        const Zapper::CategoryTable table{TableOf(size.names, random)};
        const double build = FastestBuild(table, size.rounds);
        Zapper::CategoryRules rules = Zapper::MakeCategoryRules(table, all);
        const double onSample = RuleSeconds(rules, sampleSlots);
        const double onDistinct = RuleSeconds(rules, distinctSlots);
        const double stringsOnSample = StringRuleSeconds(rules, sample);
        const double stringsOnDistinct = StringRuleSeconds(rules, distinct);
        std::printf("%5zu names: index built in %.3f ms (fastest of %d); rules %.0f ns a recipe of sample "
                    "categories, %.0f ns of distinct ones (with strings: %.0f and %.0f ns)\n",
                    size.names, build * 1e3, size.rounds, onSample * 1e9, onDistinct * 1e9, stringsOnSample * 1e9,
                    stringsOnDistinct * 1e9);
        BenchResult::Value(size.figure, build * 1e3, "ms", size.names == 2000 ? "<0.3" : "-");
    }
    return 0;
}
