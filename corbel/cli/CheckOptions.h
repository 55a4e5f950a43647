#ifndef QV_CORBEL_CLI_CHECKOPTIONS_H
#define QV_CORBEL_CLI_CHECKOPTIONS_H

#include "corbel/health/ThresholdFile.h"

namespace CLI {
class App;
}

namespace corbel {

// corbel check's own options (corbel serve's too): a threshold file, and thresholds given
// one by one.
using CheckOptions = ThresholdSources;

// Adds them to the command `check` or `serve`; each value is checked as the file's parser
// checks it.
void addCheckOptions(CLI::App& check, CheckOptions& options);

}  // namespace corbel

#endif
