/*
 * Summarises one evaluation's results: the worst verdict, found by folding moreSevere from ok over
 * every check, and how many checks carry a given verdict.
 */
#include "corbel/health/Evaluation.h"

#include <algorithm>

namespace corbel {

Verdict Evaluation::status() const {
    Verdict worst = Verdict::ok;
    for (const CheckResult& result : results) {
        worst = moreSevere(worst, result.verdict);
    }
    return worst;
}

std::size_t Evaluation::count(Verdict verdict) const {
    return static_cast<std::size_t>(std::ranges::count(results, verdict, &CheckResult::verdict));
}

}  // namespace corbel
