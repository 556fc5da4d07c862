// Databases made from the sample titles and categories of tests/data, for
// the benchmarks that run whole programs.
//
//   std::string root = SampleCollection::ScratchDirectory("program-bench");
//   SampleCollection::MakeDatabase(root + "/DB", 100000, 1);
//   SampleCollection::MakeCategoryTable(root + "/DB");
//   SampleCollection::WriteParameterFile(root + "/VELM.PRM", values, {".\\DB\\"});
//
// MakeDatabase writes INDEX.MME: a header record of random bytes, then count
// recipes with sample titles (a fifth with a number added after two spaces,
// a fifth with " & " put in front, a fifth with "~" and a word after) and
// their sample categories (one in eight upper-cased; one recipe in twenty
// without categories), about 2% flagged for deletion; every other byte
// random. The same seed gives the same file. Written in blocks, so that the
// process stays small (its peak is where a program it forks starts).
// MakeCategoryTable writes CATFILE.MME from the 400 sample category names;
// given a count, from the first count of them, or all of them followed by
// made-up names (a capital and 3 to 10 small letters, none twice) up to count.
// Titles() is the sample titles alone, for benchmarks that make their own
// records or work lines.
// Failures to write, and sample data of tests/data that cannot be read, end
// the benchmark (std::exit(1)).
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "shell/parameter_file.h"
#include "shell/path_table.h"
#include "tools/sample_data.h"

namespace SampleCollection {

namespace Detail {

inline std::filesystem::path DataFile(const char* name) {
    return std::filesystem::path(RECIPE_SOURCE_DIR) / "tests" / "data" / name;
}

using Sample = SampleData::Recipe;

inline const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = [] {
        // Without them every recipe would get one title, and the figures
        // would be of another kind of collection altogether.
        std::vector<Sample> list = SampleData::ReadSampleRecipes(DataFile("recipes_sample.tsv").string());
        if (list.empty()) {
            std::fprintf(stderr, "no sample recipes in %s\n", DataFile("recipes_sample.tsv").c_str());
            std::exit(1);
        }
        return list;
    }();
    return samples;
}

inline void Check(const std::ofstream& out, const std::filesystem::path& file) {
    if (out) return;
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    std::exit(1);
}

}  // namespace Detail

inline const std::vector<std::string>& Titles() {
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> list;
        for (const Detail::Sample& sample : Detail::Samples()) list.push_back(sample.title);
        return list;
    }();
    return titles;
}

// A fresh directory under the temporary directory ($TMPDIR, else /tmp).
inline std::filesystem::path ScratchDirectory(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

inline void MakeDatabase(const std::filesystem::path& directory, int count, std::uint32_t seed) {
    const auto& samples = Detail::Samples();
    std::filesystem::create_directories(directory);
    std::mt19937 random(seed);
    std::mt19937_64 bytes(seed);
    const std::filesystem::path file = directory / "INDEX.MME";
    std::ofstream out(file, std::ios::binary);
    std::vector<DbFiles::IndexRecord> block;
    for (int r = 0; r <= count;) {
        block.assign(static_cast<std::size_t>(std::min(1000, count + 1 - r)), DbFiles::IndexRecord{});
        for (DbFiles::IndexRecord& record : block) {
            for (std::size_t i = 0; i + 8 <= DbFiles::RecordSize; i += 8) {
                const std::uint64_t bits = bytes();
                for (int k = 0; k < 8; ++k) record.bytes[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(bits >> (8 * k));
            }
            if (r++ == 0) continue;  // the header record
            const Detail::Sample& sample = samples[random() % samples.size()];
            std::string title = sample.title;
            switch (random() % 5) {
            case 0: title += "  " + std::to_string(random() % 1000); break;
            case 1: title = "Sweet & " + title; break;
            case 2: title += "~ Hot"; break;
            default: break;
            }
            DbFiles::SetTitle(record, title.substr(0, 60));
            const bool none = random() % 20 == 0;
            for (int k = 1; k <= 5; ++k) {
                std::string name = !none && k <= static_cast<int>(sample.categories.size()) ? sample.categories[k - 1] : "";
                if (random() % 8 == 0)
                    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                DbFiles::SetCategory(record, k, name);
            }
            const bool flagged = random() % 50 == 0;
            record.bytes[121] = static_cast<std::uint8_t>(flagged ? 0x30 : 0);
            record.bytes[122] = static_cast<std::uint8_t>(flagged ? 0x75 : 0);
        }
        for (const DbFiles::IndexRecord& record : block)
            out.write(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
    }
    out.flush();
    Detail::Check(out, file);
}

inline void MakeCategoryTable(const std::filesystem::path& directory, std::size_t count = 0) {
    const std::filesystem::path file = directory / "CATFILE.MME";
    std::ofstream out(file, std::ios::binary);
    std::vector<std::string> names = SampleData::ReadSampleCategories(Detail::DataFile("categories.tsv").string());
    if (names.empty()) {
        std::fprintf(stderr, "no sample categories in %s\n", Detail::DataFile("categories.tsv").c_str());
        std::exit(1);
    }
    if (count > 0 && names.size() > count) names.resize(count);
    std::mt19937 random(17);
    while (names.size() < count) {
        std::string name(1, static_cast<char>('A' + random() % 26));
        for (int i = 0, length = 3 + static_cast<int>(random() % 8); i < length; ++i)
            name += static_cast<char>('a' + random() % 26);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    for (const std::string& name : names) {
        std::string entry(12, ' ');
        entry[0] = static_cast<char>(name.size());
        entry.replace(1, name.size(), name);
        out.write(entry.data(), 12);
    }
    out.flush();
    Detail::Check(out, file);
}

// A program's parameter file: the option values, output path ".\", the
// given database paths from page 1 row 1 on.
inline void WriteParameterFile(const std::filesystem::path& file, const std::vector<std::string>& optionValues,
                               const std::vector<std::string>& databasePaths) {
    Shell::PathTable paths = Shell::CreatePathTable();
    for (std::size_t i = 0; i < databasePaths.size() && i < 90; ++i)
        Shell::PathAt(paths, 1 + static_cast<int>(i) / 10, 1 + static_cast<int>(i) % 10) = databasePaths[i];
    paths.OutputPath = ".\\";
    std::ofstream out(file, std::ios::binary);
    for (const auto& line : Shell::ParameterLines(optionValues, paths)) out << line << "\r\n";
    out.flush();
    Detail::Check(out, file);
}

// A line of velmora's rewrite work file for a title without line feeds: key
// and title in 60 columns each, then the record number right-aligned in 17
// columns between blanks. The
// baselines sort such lines with the outside sort.
inline std::string RewriteWorkLine(const std::string& title, std::int64_t record) {
    std::string key = Shell::UpperCase(title).substr(0, 60);
    key.resize(60, ' ');
    std::string shown = title.substr(0, 60);
    shown.resize(60, ' ');
    std::string number = std::to_string(record);
    return key + shown + " " + std::string(17 - number.size(), ' ') + number + " ";
}

}  // namespace SampleCollection
