/*
 * FormatPicture scans the picture's field for its decimals and commas, prints the value
 * accordingly and then fits it to the field's width; GroupDigits supplies the commas for the whole
 * part. A picture without "#" comes back as it is, the value ignored.
 */
#include "shell/number_picture.h"

#include <cmath>
#include <cstdio>

namespace Shell {

std::string GroupDigits(long long number) {
    bool negative = number < 0;
    std::string digits = std::to_string(negative ? -number : number);
    std::string grouped = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the count of digits still to come is a multiple of three: 1234567
        // gets one before index 1 (6 left) and index 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string FormatPicture(std::string_view picture, double value) {
    std::size_t first = picture.find('#');
    if (first == std::string_view::npos) return std::string(picture);
    std::size_t last = picture.rfind('#');
    std::string_view field = picture.substr(first, last - first + 1);

    bool commas = false;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (char c : field) {
        if (c == '.') afterPoint = true;
        else if (c == ',' && !afterPoint) commas = true;
        else if (c == '#' && afterPoint) ++fractionDigits;
    }

    char text[64];
    std::snprintf(text, sizeof text, "%.*f", fractionDigits, value);
    std::string number = text;
    if (commas) {
        std::size_t point = number.find('.');
        std::string whole = number.substr(0, point);
        std::string rest = point == std::string::npos ? "" : number.substr(point);
        number = GroupDigits(std::stoll(whole));
        number += rest;
    }
    // Width is judged after rounding: 99.96 in "##.#" becomes "100.0", five characters for four
    // places, and prints as "%100.0".
    if (number.size() < field.size()) number = std::string(field.size() - number.size(), ' ') + number;
    else if (number.size() > field.size()) number = "%" + number;

    return std::string(picture.substr(0, first)) + number + std::string(picture.substr(last + 1));
}

}  // namespace Shell
