#ifndef QV_TESTS_SUPPORT_PMCVALUE_H
#define QV_TESTS_SUPPORT_PMCVALUE_H

#include <cstdlib>
#include <string>

namespace qvtest {

// Whether our text of a value says what pmc printed: equal as numbers when both are whole
// numbers (pmc prints some in hexadecimal), else as text.
inline bool samePmcValue(const std::string& ours, const std::string& pmc) {
    char* oursEnd = nullptr;
    char* pmcEnd = nullptr;
    const long long a = std::strtoll(ours.c_str(), &oursEnd, 0);
    const long long b = std::strtoll(pmc.c_str(), &pmcEnd, 0);
    const bool numbers = !ours.empty() && !pmc.empty() && *oursEnd == '\0' && *pmcEnd == '\0';
    return numbers ? a == b : ours == pmc;
}

}  // namespace qvtest

#endif
