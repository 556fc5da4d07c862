// The category rules written out exactly as they read: every table entry,
// every slot, in order, with no index. The indexed Zapper::ApplyCategoryRules
// is checked against it by the differential test and the fuzz target.
//
// LiteralCategoryRules(values, table, settings) returns the values after the
// rules; it never fails. Slow on large tables (entries x slots).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zapper/category_rules.h"

namespace TestSupport {

inline std::string LiteralUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

inline Zapper::CategoryValues LiteralCategoryRules(Zapper::CategoryValues c, const std::vector<std::string>& table,
                                                   Zapper::RuleSettings s) {
    bool keep[5] = {false, false, false, false, false};
    for (const std::string& entry : table) {
        if (s.RemoveInvalid)
            for (int k = 0; k < 5; ++k)
                if (c[k] == entry) keep[k] = true;
        if (s.ChangeSubset)
            for (int k = 0; k < 5; ++k) {
                if (c[k].empty()) continue;
                std::string value = LiteralUpper(c[k]), name = LiteralUpper(entry);
                if (value.find(name) != std::string::npos || name.find(value) != std::string::npos) {
                    c[k] = entry;
                    keep[k] = true;
                }
            }
    }
    if (!s.RemoveInvalid)
        for (bool& mark : keep) mark = true;
    if (s.RemoveDuplicates) {
        if (c[4] == c[3] || c[4] == c[2] || c[4] == c[1] || c[4] == c[0]) keep[4] = false;
        if (c[3] == c[2] || c[3] == c[1] || c[3] == c[0]) keep[3] = false;
        if (c[2] == c[1] || c[2] == c[0]) keep[2] = false;
        if (c[1] == c[0]) keep[1] = false;
    }
    for (int k = 0; k < 5; ++k)
        if (!keep[k]) c[k].clear();
    for (int pass = 0; pass < 4; ++pass)
        for (int k = 3; k >= 0; --k)
            if (c[k].empty()) std::swap(c[k], c[k + 1]);
    if (s.AddNone && c[0].empty() && c[1].empty() && c[2].empty() && c[3].empty() && c[4].empty()) c[0] = "None";
    return c;
}

}  // namespace TestSupport
