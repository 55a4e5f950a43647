#ifndef QV_CORBEL_HEALTH_VERDICT_H
#define QV_CORBEL_HEALTH_VERDICT_H

#include <optional>
#include <string_view>

namespace corbel {

// What a health check concluded. The numbers are the monitoring-plugin convention that
// monitoring systems expect of a check command's exit code, and the values of the metric
// that the service exports for each check.
enum class Verdict : int { ok = 0, warning = 1, critical = 2, unknown = 3 };

// "ok", "warning", "critical", "unknown".
const char* verdictWord(Verdict verdict);
// "OK", "WARNING", "CRITICAL", "UNKNOWN": the status word of a plugin's first line.
const char* verdictLabel(Verdict verdict);
// A verdict's word in any case; none for another text.
std::optional<Verdict> parseVerdict(std::string_view text);

// The one that needs attention more: critical, then warning, then unknown (a check that
// could not judge says less than one that found a fault), then ok.
Verdict moreSevere(Verdict left, Verdict right);

}  // namespace corbel

#endif
