#ifndef QV_CORBEL_CLI_TABLE_H
#define QV_CORBEL_CLI_TABLE_H

#include <string>
#include <vector>

namespace corbel {

// Columns padded to their widest cell (counted in characters, not octets: units such as
// "µs" take two octets); the last column is not padded.
class Table {
  public:
    void add(std::vector<std::string> row) { rows_.push_back({std::move(row), false}); }
    // A line of its own between the rows (a heading), which no column is widened for.
    void addLine(std::string text) { rows_.push_back({{std::move(text)}, true}); }
    // At least `width` characters for `column`, whatever its cells: the same columns as
    // a table whose rows are all present, when some are left out.
    void reserveWidth(std::size_t column, std::size_t width);
    bool empty() const { return rows_.empty(); }

    std::string render(const std::string& indent = "") const;
    void print(const std::string& indent = "") const;

  private:
    struct Row {
        std::vector<std::string> cells;
        bool line;
    };
    std::vector<Row> rows_;
    std::vector<std::size_t> widths_;  // reserved
};

}  // namespace corbel

#endif
