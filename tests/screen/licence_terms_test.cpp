// The terms the programs are distributed under, in the places that state
// them: the title screen, --version, the file LICENSE at the root of the
// source tree and the copyright file of the Debian package. Each sentence of
// the title screen's terms is in LICENSE and in the copyright file, and
// --version gives the copyright line of LICENSE and the terms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "shell/flow.h"
#include "shell/usage_text.h"
#include "tests/support/program_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_keys.h"

namespace {

// Words separated by single blanks: line breaks and indents do not count.
std::string Flowed(const std::string& text) {
    std::string result;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r') {
            blank = !result.empty();
            continue;
        }
        if (blank) result += ' ';
        blank = false;
        result += c;
    }
    return result;
}

std::string LicenceFile() { return TestSupport::ReadWholeFile(std::string(RECIPE_SOURCE_DIR) + "/LICENSE"); }
std::string CopyrightFile() {
    return TestSupport::ReadWholeFile(std::string(RECIPE_SOURCE_DIR) + "/packaging/copyright");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(LicenceTerms, TheTitleScreensTermsAreThoseOfLicense) {
    const std::string licence = Flowed(LicenceFile());
    const std::string copyright = Flowed(CopyrightFile());
    for (TestSupport::ProgramKind kind :
         {TestSupport::ProgramKind::Velmora, TestSupport::ProgramKind::Tazorin, TestSupport::ProgramKind::Pondrel}) {
        const Shell::ProgramProfile profile = TestSupport::ProfileFor(kind);
        SCOPED_TRACE(profile.displayName);
        TestSupport::ScratchDirectory scratch;
        TestSupport::ScriptedKeys keys({});
        EXPECT_THROW(Shell::RunProgram(profile), Platform::ScriptEnded);
        // Row 16 the terms, rows 18-19 the further terms, rows 21-22 the
        // trademark notice; columns 2-79, inside the frame.
        std::string rows;
        for (int row : {16, 18, 19, 21, 22}) rows += Platform::RowText(row).substr(1, 78) + " ";
        const std::string terms = Flowed(rows);
        ASSERT_NE(terms.find("free"), std::string::npos) << terms;
        for (std::size_t start = 0; start < terms.size();) {
            std::size_t end = terms.find(". ", start);
            end = end == std::string::npos ? terms.size() : end + 1;
            const std::string sentence = terms.substr(start, end - start);
            EXPECT_NE(licence.find(sentence), std::string::npos) << sentence;
            EXPECT_NE(copyright.find(sentence), std::string::npos) << sentence;
            start = end + 1;
        }
    }
}

TEST(LicenceTerms, VersionGivesTheCopyrightAndTheTerms) {
    const std::string licence = LicenceFile();
    const std::vector<std::string> licenceLines = Lines(licence);
    ASSERT_GE(licenceLines.size(), 2u);
    const std::string copyright = licenceLines[1];
    ASSERT_EQ(copyright.rfind("Copyright (C) ", 0), 0u) << copyright;
    for (TestSupport::ProgramKind kind :
         {TestSupport::ProgramKind::Velmora, TestSupport::ProgramKind::Tazorin, TestSupport::ProgramKind::Pondrel}) {
        const Shell::ProgramProfile profile = TestSupport::ProfileFor(kind);
        const std::vector<std::string> version = Lines(Shell::VersionText(profile));
        SCOPED_TRACE(profile.displayName);
        ASSERT_EQ(version.size(), 4u);
        EXPECT_EQ(version[0], Shell::ProgramName(profile) + " 1.00");
        EXPECT_EQ(version[1], copyright);
        EXPECT_EQ(version[2], "This program is free: use it and pass it on, unchanged and complete.");
        EXPECT_EQ(version[3], "It may not be sold. It comes with no warranty of any kind.");
        EXPECT_NE(Flowed(licence).find(version[2] + " " + version[3].substr(0, version[3].size() - 1)),
                  std::string::npos);
        for (const std::string& line : version) EXPECT_LE(line.size(), 79u) << line;
    }
}

}  // namespace
