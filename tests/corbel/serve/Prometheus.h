#ifndef QV_TESTS_CORBEL_SERVE_PROMETHEUS_H
#define QV_TESTS_CORBEL_SERVE_PROMETHEUS_H

#include <filesystem>
#include <memory>
#include <string>

#include "tests/corbel/serve/ChildProcess.h"

namespace qvtest {

// A real Prometheus in the namespace `namespaceName` that scrapes corbel serve at
// 127.0.0.1:8588 every second and answers at 127.0.0.1:9090, its files in `folder`;
// with `rules`, it evaluates that rules file every second too.
std::unique_ptr<ChildProcess> startPrometheus(const std::string& namespaceName,
                                              const std::filesystem::path& folder,
                                              const std::filesystem::path& rules = {});

}  // namespace qvtest

#endif
