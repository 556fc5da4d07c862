/*
 * Turns a flat list of number and text items into an array indexed by error number, and answers
 * lookups from one copy shared by the whole process. Loading happens at the explicit check or,
 * failing that, at the first lookup; both go through the same parsing, so both can throw.
 */
#include "shell/message_table.h"

#include <charconv>

#include "platform/run_time_error.h"

namespace Shell {

namespace {

// MessageText returns a reference, so the empty answer needs an object that outlives the call.
const std::string EmptyText;

MessageTable& LoadedTable() {
    static MessageTable table;
    return table;
}

bool loaded = false;

// Parsing must stop exactly at the end of the item, so "12x" is refused just as "x" or an empty
// item is. The range check keeps the result usable as an index into texts.
int SlotNumber(std::string_view item) {
    int number = 0;
    auto [end, problem] = std::from_chars(item.data(), item.data() + item.size(), number);
    if (problem != std::errc() || end != item.data() + item.size() || number < 1 || number > MessageSlots)
        throw Platform::RunTimeError(Platform::ErrorSubscriptOutOfRange);
    return number;
}

}  // namespace

const std::vector<std::string_view>& MessageTableData() {
    static const std::vector<std::string_view> data = {
        "2",  "Syntax error",
        "3",  "Return without gosub",
        "4",  "Out of data",
        "5",  "Illegal function",
        "6",  "Overflow",
        "7",  "Out of memory",
        "9",  "Subscript out of range",
        "10", "Duplicate definition",
        "11", "Division by zero",
        "13", "Type mismatch",
        "14", "Out of string space",
        "16", "String formula too complex",
        "19", "No resume",
        "20", "Resume without error",
        "24", "Device timeout",
        "25", "Device fault",
        "27", "Out of paper",
        "39", "Case else expected",
        "40", "Variable Required",
        "50", "Field overflow",
        "51", "Internal error",
        "52", "Bad File name or number",
        "53", "File not found",
        "54", "Bad File mode",
        "55", "File already open",
        "56", "Field statement active",
        "57", "Device i/o error",
        "58", "File already exists",
        "59", "Bad record len",
        "61", "Disk full",
        "62", "Input past end of File",
        "63", "Bad record number",
        "64", "Bad Filename",
        "67", "Too many open Files",
        "68", "Device unavailable",
        "69", "Comm Buffer overflow",
        "70", "Permission denied",
        "71", "disk not ready",
        "72", "disk media error",
        "73", "advanced feature unavailable",
        "74", "Rename across disks",
        "75", "Path / File access error",
        "76", "Path not found",
        "[eod]",
    };
    return data;
}

MessageTable ReadMessageTable(const std::vector<std::string_view>& items) {
    MessageTable table;
    std::size_t next = 0;
    auto readItem = [&]() -> std::string_view {
        if (next >= items.size()) throw Platform::RunTimeError(Platform::ErrorOutOfData);
        return items[next++];
    };
    // Numbers need not come in order: a gap leaves its slot empty, a repeated number overwrites
    // the earlier text, and a pair placed after 76 fails the marker test below.
    for (;;) {
        int number = SlotNumber(readItem());
        table.texts[number] = std::string(readItem());
        if (number == MessageSlots) break;
    }
    if (readItem() != "[eod]") throw Platform::RunTimeError(Platform::ErrorInternal);
    return table;
}

void CheckMessageTable() {
    // The list is read completely before the assignment, so a throw leaves both the table and the
    // flag as they were.
    LoadedTable() = ReadMessageTable(MessageTableData());
    loaded = true;
}

const std::string& MessageText(int number) {
    if (!loaded) {
        // A failure before start-up read the table still gets its text.
        LoadedTable() = ReadMessageTable(MessageTableData());
        loaded = true;
    }
    if (number < 1 || number > MessageSlots) return EmptyText;
    return LoadedTable().texts[number];
}

}  // namespace Shell
