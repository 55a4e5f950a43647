#ifndef QV_CORBEL_CLI_CHECKOPTIONS_H
#define QV_CORBEL_CLI_CHECKOPTIONS_H

#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace corbel {

// corbel check's own options: a threshold file, and thresholds given one by one, by the
// names that the file gives them (--warn-offset 1us is "warn-offset = 1us").
struct CheckOptions {
    std::string thresholdFile;                                  // --thresholds
    std::vector<std::pair<std::string, std::string>> settings;  // name, value
};

// Adds them to the command `check`; each value is checked as the file's parser checks it.
void addCheckOptions(CLI::App& check, CheckOptions& options);

}  // namespace corbel

#endif
