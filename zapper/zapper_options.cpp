/*
 * Converts between the options and a list of answers, where position alone links an answer to its
 * setting. Both directions must keep the same order.
 */
#include "zapper/zapper_options.h"

namespace Zapper {

ZapperOptions ZapperOptionsFrom(const std::vector<std::string>& values) {
    using Shell::IsYesAt;
    const ZapperOptions d;
    // The braces fill members by position, so reordering the struct would swap settings without
    // notice.
    return ZapperOptions{IsYesAt(values, 0, d.ListNoCategory), IsYesAt(values, 1, d.ZapCategories),
                         IsYesAt(values, 2, d.RemoveInvalid),  IsYesAt(values, 3, d.ChangeSubset),
                         IsYesAt(values, 4, d.RemoveDuplicates), IsYesAt(values, 5, d.AddNone)};
}

std::vector<std::string> ValuesOf(const ZapperOptions& o) {
    using Shell::YesNoValue;
    return {YesNoValue(o.ListNoCategory), YesNoValue(o.ZapCategories),    YesNoValue(o.RemoveInvalid),
            YesNoValue(o.ChangeSubset),   YesNoValue(o.RemoveDuplicates), YesNoValue(o.AddNone)};
}

}  // namespace Zapper
