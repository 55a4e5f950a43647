#ifndef QV_CORBEL_HEALTH_THRESHOLDFILE_H
#define QV_CORBEL_HEALTH_THRESHOLDFILE_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corbel/health/Thresholds.h"

namespace corbel {

// Where a run's thresholds come from: a file (none when empty), then settings given one by
// one by the names that the file gives them (--warn-offset 1us is "warn-offset = 1us").
struct ThresholdSources {
    std::string thresholdFile;                                  // --thresholds
    std::vector<std::pair<std::string, std::string>> settings;  // name, value
};

// The thresholds that a file gives, and what in it is wrong, a sentence each that names
// the line ("thresholds.conf:3: unknown setting 'warn-ofset' (...)"). With an error the
// thresholds are not to be used.
struct ThresholdFile {
    Thresholds thresholds;
    std::vector<std::string> errors;

    bool ok() const { return errors.empty(); }

    // The text of a file: one "name = value" a line (the names of applyThreshold), blank
    // lines, and comments from "#" to the end of a line. Each name at most once. Settings
    // that the file does not give keep the values of `base`. `source` names the file in
    // the errors.
    static ThresholdFile parse(std::string_view text, const std::string& source,
                               const Thresholds& base = {});
    // Reads and parses the file at `path`, at most 64 KiB: a threshold file is a few lines.
    static ThresholdFile read(const std::string& path, const Thresholds& base = {});
    // The defaults, then the file's, then the settings': what corbel check and corbel serve
    // judge by. A setting's error names its option ("--warn-offset: ...").
    static ThresholdFile of(const ThresholdSources& sources);
};

}  // namespace corbel

#endif
