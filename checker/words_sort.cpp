/*
 * Rewrites the sorted lines with words keys in front and sorts them again, so that titles of the
 * same words become neighbours. Each line is handled alone, so only the second sort needs room for
 * many.
 */
#include "checker/words_sort.h"

#include "checker/words_key.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/signals.h"
#include "platform/temp_file.h"

namespace Checker {

namespace {

constexpr std::size_t KeyColumns = 60;

}  // namespace

DbFiles::SortedFile SortByWords(const Platform::Directory& working, const CheckerOptions& options) {
    Platform::TempFile owner = Platform::CreateTempFile(working, WordsFileName);
    Platform::BufferedWriter words = Platform::WriterOnFile(std::move(owner.file));
    Platform::BufferedReader sorted = Platform::OpenTextFileIn(working, DbFiles::SortedFileName);
    std::string line, out;
    while (Platform::ReadLine(sorted, line)) {
        Platform::StopIfInterrupted();
        // The title is in columns 61-120; a line of 60 bytes or fewer gives an empty one.
        std::string_view title = line.size() > KeyColumns ? std::string_view(line).substr(KeyColumns, KeyColumns)
                                                          : std::string_view();
        const std::size_t last = title.find_last_not_of(' ');
        title = last == std::string_view::npos ? std::string_view() : title.substr(0, last + 1);
        out = WordsKey(title, options);
        // Pads or cuts the key to 60 columns, so the title appended next stays in its place.
        out.resize(KeyColumns, ' ');
        if (line.size() > KeyColumns) out.append(line, KeyColumns);
        Platform::WriteLine(words, out);
    }
    Platform::Close(sorted);
    // The sort opens the file by name, so the buffered lines must be written out first.
    Platform::Finish(words);
    DbFiles::SortedFile result = DbFiles::SortIntoTempFile(working, WordsFileName, WordsSortedName);
    Platform::DiscardTempFile(owner);
    return result;
}

}  // namespace Checker
