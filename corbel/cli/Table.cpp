/*
 * Lays out rows of text cells in left-aligned columns. Each column is as wide as its widest cell
 * or its reserved width, whichever is larger, and cells are parted by at least two spaces. Line
 * rows print as they stand and do not count toward any width.
 */
#include "corbel/cli/Table.h"

#include <algorithm>
#include <cstdio>

namespace corbel {

namespace {

// UTF-8: every octet but the continuation octets starts a character.
std::size_t widthOf(const std::string& text) {
    // Counts the octets whose top two bits are not 10, so "µs" is three octets but two characters.
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char octet) { return (octet & 0xC0) != 0x80; }));
}

}  // namespace

void Table::reserveWidth(std::size_t column, std::size_t width) {
    // Reserved widths only grow. Reserving column 3 first leaves columns 0 to 2 at zero.
    widths_.resize(std::max(widths_.size(), column + 1));
    widths_[column] = std::max(widths_[column], width);
}

std::string Table::render(const std::string& indent) const {
    std::vector<std::size_t> widths = widths_;
    for (const auto& [row, isLine] : rows_) {
        if (isLine) {
            continue;
        }
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], widthOf(row[column]));
        }
    }
    std::string text;
    for (const auto& [row, isLine] : rows_) {
        std::string line = indent;
        if (isLine) {
            text += line + row.front() + "\n";
            continue;
        }
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size()) {
                // widths[column] is at least this cell's width, so the subtraction cannot wrap.
                // For example, a width of 7 and the cell "ok" (2) add 7 spaces.
                line += std::string(widths[column] - widthOf(row[column]) + 2, ' ');
            }
        }
        // If the line is all spaces, find_last_not_of returns npos, npos + 1 is 0, and the whole
        // line is erased, indent included.
        line.erase(line.find_last_not_of(' ') + 1);  // an empty last cell
        text += line + "\n";
    }
    return text;
}

void Table::print(const std::string& indent) const {
    std::fputs(render(indent).c_str(), stdout);
}

}  // namespace corbel
