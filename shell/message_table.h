// The message table: the texts of the run-time error numbers 1 to 76.
//
// The texts are part of the program's data, kept as a list of items: number,
// text, number, text, ... ending with the pair for 76 and the marker "[eod]".
// ReadMessageTable() reads such a list into the 76 slots the way start-up
// does: pairs until number 76 has been read, then one more item that must be
// "[eod]". A list that runs out is run-time error 4 ("Out of data"), a number
// outside 1-76 or not a number is error 9 ("Subscript out of range"), and a
// missing marker is error 51 ("Internal error"); start-up reports them.
//
// Calling sequence: start-up calls CheckMessageTable() once (it reads the
// built-in list and throws as above); after that MessageText(n) gives the text
// of error n, the empty text for a slot without text or a number outside 1-76.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Shell {

inline constexpr int MessageSlots = 76;

struct MessageTable {
    std::array<std::string, MessageSlots + 1> texts;  // [1..76]; [0] unused
};

// The built-in list of items (pairs and "[eod]").
const std::vector<std::string_view>& MessageTableData();

// Reads a list of items into a table; throws RunTimeError as described above.
MessageTable ReadMessageTable(const std::vector<std::string_view>& items);

// Reads the built-in list; throws when it is damaged.
void CheckMessageTable();

// The text of an error number ("" when the slot holds none).
const std::string& MessageText(int number);

}  // namespace Shell
