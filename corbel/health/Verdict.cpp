/*
 * Converts verdicts to words and labels and back, and ranks them by severity. Both word tables are
 * indexed by the enum's value, so their order must follow the enum.
 */
#include "corbel/health/Verdict.h"

#include <array>

#include "corbel/TextCase.h"

namespace corbel {

namespace {

constexpr std::array<const char*, 4> kWords = {"ok", "warning", "critical", "unknown"};
constexpr std::array<const char*, 4> kLabels = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};

// Higher is more severe.
int severity(Verdict verdict) {
    // Indexed by enum value, this ranks ok 0, unknown 1, warning 2 and critical 3.
    constexpr std::array<int, 4> kSeverity = {0, 2, 3, 1};
    return kSeverity[static_cast<std::size_t>(verdict)];
}

}  // namespace

const char* verdictWord(Verdict verdict) {
    return kWords[static_cast<std::size_t>(verdict)];
}

const char* verdictLabel(Verdict verdict) {
    return kLabels[static_cast<std::size_t>(verdict)];
}

std::optional<Verdict> parseVerdict(std::string_view text) {
    for (std::size_t index = 0; index < kWords.size(); ++index) {
        if (sameIgnoringCase(text, kWords[index])) {
            return static_cast<Verdict>(index);
        }
    }
    return std::nullopt;
}

Verdict moreSevere(Verdict left, Verdict right) {
    // When the severities are equal, the left verdict is kept.
    return severity(right) > severity(left) ? right : left;
}

}  // namespace corbel
