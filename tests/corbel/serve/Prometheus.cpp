/*
 * Writes a Prometheus configuration into `folder` and starts Prometheus with it inside the given
 * network namespace through `ip netns exec`, its data under folder/data and its output in
 * folder/prometheus.log.
 */
#include "tests/corbel/serve/Prometheus.h"

#include <fstream>

namespace qvtest {

std::unique_ptr<ChildProcess> startPrometheus(const std::string& namespaceName,
                                              const std::filesystem::path& folder,
                                              const std::filesystem::path& rules) {
    std::ofstream configuration(folder / "prometheus.yml");
    configuration << "global: {scrape_interval: 1s, evaluation_interval: 1s}\n";
    // An empty `rules` path leaves the rule_files line out, so Prometheus loads no rules.
    if (!rules.empty()) {
        configuration << "rule_files: ['" << rules.string() << "']\n";
    }
    configuration << "scrape_configs: [{job_name: corbel, static_configs: [{targets: "
                     "['127.0.0.1:8588']}]}]\n";
    // Closing flushes the file before the child starts, so Prometheus reads the whole
    // configuration.
    configuration.close();
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"ip", "netns", "exec", namespaceName, "prometheus",
                                 "--config.file=" + (folder / "prometheus.yml").string(),
                                 "--storage.tsdb.path=" + (folder / "data").string(),
                                 "--web.listen-address=127.0.0.1:9090"},
        folder / "prometheus.log");
}

}  // namespace qvtest
