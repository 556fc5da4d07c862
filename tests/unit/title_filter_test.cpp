#include "sorter/title_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The options with one filter (or none) switched on.
Sorter::SorterOptions Only(bool Sorter::SorterOptions::*setting) {
    Sorter::SorterOptions options{false, true, false, false, false, false, std::string(15, ' ')};
    if (setting) options.*setting = true;
    return options;
}

Sorter::SorterOptions AllOn(const std::string& filterCharacters = std::string(15, ' ')) {
    return Sorter::SorterOptions{false, true, true, true, true, true, filterCharacters};
}

struct FilterCase {
    const char* title;
    Sorter::SorterOptions options;
    std::string expected;  // with the appended space where it survives
};

std::string Repeat(char c, int count) { return std::string(count, c); }

// A FilterCharacters value: the characters padded with blanks to 15.
std::string Characters(std::string characters) {
    characters.resize(15, ' ');
    return characters;
}

TEST(FilterTitle, FollowsEveryStepInItsOrder) {
    using O = Sorter::SorterOptions;
    const std::string braces = Characters("_{}");
    const FilterCase cases[] = {
        // Nothing chosen: only the appended space.
        {"Apple Pie", Only(nullptr), "Apple Pie "},
        {"", Only(nullptr), " "},
        {"", AllOn(), " "},
        // Ampersand expansion and its case rule.
        {"Sweet & Sour Soup", Only(&O::ExpandAmpersand), "Sweet And Sour Soup "},
        {"SWEET & SOUR SOUP", Only(&O::ExpandAmpersand), "SWEET AND SOUR SOUP "},
        {"1 & 2", Only(&O::ExpandAmpersand), "1 AND 2 "},
        {"A & B & c", Only(&O::ExpandAmpersand), "A And B And c "},
        {"A & B & C", Only(&O::ExpandAmpersand), "A AND B AND C "},
        {"Salt&Pepper", Only(&O::ExpandAmpersand), "Salt&Pepper "},
        {"& More", Only(&O::ExpandAmpersand), "& More "},
        {"Bread &", Only(&O::ExpandAmpersand), "Bread And "},
        {"a & & B", Only(&O::ExpandAmpersand), "a And And B "},  // the first expansion gives the second its space
        // Compressing " and " in any case, whole words only.
        {"Sweet and Sour Soup", Only(&O::CompressAnd), "Sweet & Sour Soup "},
        {"Sweet AND Sour Soup", Only(&O::CompressAnd), "Sweet & Sour Soup "},
        {"Sweet aNd Sour Soup", Only(&O::CompressAnd), "Sweet & Sour Soup "},
        {"Sand Dollars", Only(&O::CompressAnd), "Sand Dollars "},
        {"Andes Mints", Only(&O::CompressAnd), "Andes Mints "},
        {"and Then Some", Only(&O::CompressAnd), "and Then Some "},
        {"Ham and", Only(&O::CompressAnd), "Ham & "},
        {"Ham and and Eggs", Only(&O::CompressAnd), "Ham & & Eggs "},  // brought together by a replacement
        // Both: expansion first, then compression.
        {"Fish & Chips and Peas", AllOn(), "Fish & Chips & Peas "},
        // Tilde.
        {"Bean~ Bacon and Ham Soup", Only(&O::TildeToComma), "Bean, Bacon and Ham Soup "},
        {"~~A~", Only(&O::TildeToComma), ",,A, "},
        // Squeezing spaces; the appended one stays.
        {"French  Onion   Soup", Only(&O::SqueezeSpaces), "French Onion Soup "},
        {"  Soup", Only(&O::SqueezeSpaces), " Soup "},
        {"Soup   ", Only(&O::SqueezeSpaces), "Soup "},
        // Stripping comes last, after squeezing; exact bytes only.
        {"Soup {Hot}", AllOn(braces), "Soup Hot "},
        {"Soup _ Hot", AllOn(braces), "Soup  Hot "},
        {"Hot {& Sour}", AllOn(braces), "Hot & Sour "},  // no space before "&" when the steps ran
        {"aAaA", AllOn(Characters("a")), "AA "},
        {"x~y", AllOn(Characters("~")), "x,y "},  // tilde already changed
        {"x,y", AllOn(Characters(",")), "xy "},
    };
    for (const auto& c : cases) EXPECT_EQ(Sorter::FilterTitle(c.title, c.options), c.expected) << c.title;
}

TEST(FilterTitle, UndoesEveryExpansionPastSixtyOneCharacters) {
    auto expand = Only(&Sorter::SorterOptions::ExpandAmpersand);
    // 58 characters + the space = 59, one expansion = 61: kept.
    std::string title58 = Repeat('x', 27).append(" & ").append(Repeat('y', 28));
    ASSERT_EQ(title58.size(), 58u);
    EXPECT_EQ(Sorter::FilterTitle(title58, expand), Repeat('x', 27).append(" And ").append(Repeat('y', 28)).append(" "));
    // 59 characters: the expansion would give 62, so the ampersand stays.
    std::string title59 = title58 + "z";
    EXPECT_EQ(Sorter::FilterTitle(title59, expand), title59 + " ");
    // Two ampersands where the second expansion passes 61: both stay.
    std::string two = Repeat('a', 20).append(" & ").append(Repeat('b', 20)).append(" & ").append(Repeat('c', 12));
    ASSERT_EQ(two.size(), 58u);
    EXPECT_EQ(Sorter::FilterTitle(two, expand), two + " ");
    // The undo keeps later steps working on the original: compression still runs.
    EXPECT_EQ(Sorter::FilterTitle(two, AllOn()), two + " ");
}

TEST(FilterTitle, StripsOnlyTheFifteenPositions) {
    Sorter::SorterOptions options = Only(nullptr);
    options.FilterCharacters = std::string(15, ' ').append("#");  // a 16th position is not used
    EXPECT_EQ(Sorter::FilterTitle("A#B", options), "A#B ");
    options.FilterCharacters = std::string(1, '#');  // a short value strips what it names
    EXPECT_EQ(Sorter::FilterTitle("A#B", options), "AB ");
}

TEST(FilterTitle, KeepsBytesAboveAscii) {
    Sorter::SorterOptions options = AllOn(Characters("\x82"));
    EXPECT_EQ(Sorter::FilterTitle("Caf\x82 & Cr\x8Ame", options), "Caf & Cr\x8Ame ");
}

// The filter written step by step with a fresh search after every
// replacement, as the rules read; the one-pass filter must agree with it.
std::string StepByStep(std::string title, const Sorter::SorterOptions& options) {
    auto upper = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    title += ' ';
    if (options.ExpandAmpersand) {
        const std::string saved = title;
        for (std::size_t at = title.find(" & "); at != std::string::npos; at = title.find(" & "))
            title.replace(at, 3, upper(title) == title ? " AND " : " And ");
        if (title.size() > Sorter::FilteredTitleLimit) title = saved;
    }
    if (options.CompressAnd)
        for (std::size_t at; (at = upper(title).find(" AND ")) != std::string::npos;) title.replace(at, 5, " & ");
    if (options.TildeToComma) std::replace(title.begin(), title.end(), '~', ',');
    if (options.SqueezeSpaces)
        title.erase(std::unique(title.begin(), title.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                    title.end());
    for (char c : options.FilterCharacters.substr(0, 15))
        if (c != ' ') title.erase(std::remove(title.begin(), title.end(), c), title.end());
    return title;
}

TEST(FilterTitle, AgreesWithTheStepByStepRulesOnRandomTitles) {
    // Titles made of the pieces the rules look for, at every length up to 60
    // and with every combination of options.
    static const char* const pieces[] = {" ", " ", "&", "and", "AND", "aNd", "~", "a", "B", "-", "(", ",", "\x82"};
    std::mt19937 random(7);
    Sorter::SorterOptions options;
    for (int round = 0; round < 20000; ++round) {
        std::string title;
        std::size_t length = random() % 61;
        while (title.size() < length) title += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        title.resize(length);
        auto flag = [&](int bit) { return ((round >> bit) & 1) != 0; };
        options.ExpandAmpersand = flag(0);
        options.CompressAnd = flag(1);
        options.TildeToComma = flag(2);
        options.SqueezeSpaces = flag(3);
        options.FilterCharacters = (round >> 4) & 1 ? Characters("-(,") : (round >> 5) & 1 ? Characters(" &~") : Characters("");
        std::string expected = StepByStep(title, options);
        ASSERT_EQ(Sorter::FilterTitle(title, options), expected) << "[" << title << "] round " << round;
        char buffer[Sorter::FilteredTitleLimit + 1];
        ASSERT_EQ(std::string(buffer, Sorter::FilterTitle(title, options, buffer)), expected) << title;
    }
}

}  // namespace
