/*
 * Maps a clock class number to what it says of the grandmaster's reference, by a linear search of
 * a fixed table. Any class not listed gets the state `other`.
 */
#include "corbel/health/ClockClassMeaning.h"

namespace corbel {

namespace {

struct Row {
    std::uint32_t clockClass;
    ClassMeaning meaning;
};

using enum ReferenceState;

// Each class appears once; the search returns the first match, so a second row for the same class
// would never be reached.
constexpr Row kClasses[] = {
    {6, {locked, "locked to a primary reference"}},
    {7, {holdover, "holdover, within its limits"}},
    {13, {locked, "locked to an application-specific time"}},
    {14, {holdover, "application-specific time, holdover"}},
    {52, {degraded, "left its holdover limits (degradation A)"}},
    {58, {degraded, "application-specific time, left its holdover limits (A)"}},
    {135, {holdover, "boundary clock in holdover, within its limits"}},
    {140, {degraded, "holdover beyond its limits, frequency of a category 1 source"}},
    {150, {degraded, "holdover beyond its limits, frequency of a category 2 source"}},
    {160, {degraded, "holdover beyond its limits, frequency of a category 3 source"}},
    {165, {degraded, "boundary clock in holdover, beyond its limits"}},
    {187, {degraded, "left its holdover limits (degradation B)"}},
    {193, {degraded, "application-specific time, left its holdover limits (B)"}},
    {248, {freeRunning, "free-running"}},
    {255, {slaveOnly, "slave-only"}},
};

}  // namespace

ClassMeaning classMeaning(std::uint32_t clockClass) {
    for (const Row& row : kClasses) {
        if (row.clockClass == clockClass) {
            return row.meaning;
        }
    }
    // Classes not in the table land here, and DomainChecks leaves their verdict at ok, as it does
    // for locked.
    return {other, "no meaning of a reference known"};
}

}  // namespace corbel
