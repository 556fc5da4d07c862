/*
 * Finds how two keys differ by measuring the front and the back they share: what is left between
 * the two decides whether a single edit explains the difference. EditBetween puts the shorter key
 * first, FindEdit names the edit and its place, and IsOneSlip then turns down edits that touch a
 * digit or lead from one roman number to another.
 */
#include "checker/one_slip.h"

#include <string>

namespace Checker {

namespace {

enum class EditKind { None, Replaced, Swapped, Inserted };

// The one edit that turns `shorter` (never the longer of the two) into
// `longer`, at `at`: the byte replaced, the first of the two swapped, or the
// byte of `longer` that `shorter` lacks.
struct Edit {
    EditKind kind = EditKind::None;
    std::size_t at = 0;
};

Edit FindEdit(std::string_view shorter, std::string_view longer) {
    const std::size_t ls = shorter.size();
    const std::size_t ll = longer.size();
    // The sizes are unsigned, so this test relies on the shorter key coming first; the other way
    // round the difference would wrap.
    if (ll - ls > 1) return {};
    std::size_t front = 0;
    while (front < ls && shorter[front] == longer[front]) ++front;
    if (ls == ll && front == ls) return {};  // equal
    // The back stops where the front ended, so no byte counts twice: "AAB" and "AAAB" share a
    // front of 2 and a back of 1, which covers the shorter key and makes it an insertion at 2.
    std::size_t back = 0;
    while (back < ls - front && shorter[ls - 1 - back] == longer[ll - 1 - back]) ++back;
    if (ls == ll) {
        if (front + back + 1 == ls) return {EditKind::Replaced, front};
        if (front + back + 2 == ls && shorter[front] == longer[front + 1] && shorter[front + 1] == longer[front])
            return {EditKind::Swapped, front};
        return {};
    }
    if (front + back >= ls) return {EditKind::Inserted, front};
    return {};
}

// The views are references because the swap must reach the caller: IsOneSlip indexes both keys
// afterwards and counts on a being the shorter.
Edit EditBetween(std::string_view& a, std::string_view& b) {
    if (a.size() > b.size()) std::swap(a, b);
    return FindEdit(a, b);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsRomanLetter(char c) { return c == 'I' || c == 'V' || c == 'X'; }

// Comparing with whole spellings turns down runs such as "IIII" or "VX", which a test of the
// letters alone would accept.
bool IsRomanNumber(std::string_view run) {
    static const char* const tens[] = {"", "X", "XX", "XXX"};
    static const char* const ones[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    for (const char* ten : tens)
        for (const char* one : ones) {
            const std::string number = std::string(ten) + one;
            if (!number.empty() && run == number) return true;
        }
    return false;
}

// Whether key[from, to) (all roman letters; empty for the place between two
// bytes) lies in a roman number standing as a word.
bool InRomanWord(std::string_view key, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (!IsRomanLetter(key[i])) return false;
    while (from > 0 && IsRomanLetter(key[from - 1])) --from;
    while (to < key.size() && IsRomanLetter(key[to])) ++to;
    if (from == to) return false;
    const bool endsWord = to == key.size() || !IsLetter(key[to]);
    const bool startsWord = from == 0 || !IsLetter(key[from - 1]);
    if (!endsWord || !(startsWord || to == key.size())) return false;
    return IsRomanNumber(key.substr(from, to - from));
}

}  // namespace

bool OneEditApart(std::string_view a, std::string_view b) { return EditBetween(a, b).kind != EditKind::None; }

bool IsOneSlip(std::string_view a, std::string_view b) {
    if (a.size() < MinimumSlipLength || b.size() < MinimumSlipLength) return false;
    const Edit edit = EditBetween(a, b);  // a is now the shorter
    const std::size_t at = edit.at;
    switch (edit.kind) {
    case EditKind::None: return false;
    case EditKind::Replaced:
        if (IsDigit(a[at]) || IsDigit(b[at])) return false;
        return !(InRomanWord(a, at, at + 1) && InRomanWord(b, at, at + 1));
    case EditKind::Swapped:
        if (IsDigit(a[at]) || IsDigit(a[at + 1])) return false;
        return !(InRomanWord(a, at, at + 2) && InRomanWord(b, at, at + 2));
    case EditKind::Inserted:
        if (IsDigit(b[at])) return false;
        // The new byte is only in b, so the place in a is an empty range. For "TAMALE PIE II" and
        // "TAMALE PIE III" the edit is at 13; the ranges widen to "II" and "III", both numbers, so
        // this is no slip.
        return !(InRomanWord(a, at, at) && InRomanWord(b, at, at + 1));
    }
    return false;
}

}  // namespace Checker
