#ifndef QV_CORBEL_HEALTH_PLUGINOUTPUT_H
#define QV_CORBEL_HEALTH_PLUGINOUTPUT_H

#include <string>

#include "corbel/health/Evaluation.h"

namespace corbel {

// An evaluation as a monitoring plugin prints it (the Monitoring Plugins Development
// Guidelines), for the systems that run a check command every minute:
//
//   PTP CRITICAL - 1 critical, 1 warning in 2 clocks of 1 domain | 'offset_ITEM'=-5.052us;...
//   CRITICAL domain 0 grandmaster-count: no grandmaster in domain 0: ...
//
// The first line is the status and a summary, then performance data after "|": each
// 'label'=value[UOM];[warn];[crit];[min];[max] with the bounds in the guidelines' range
// format. Offsets and path delays are given in microseconds ("us"), since nanoseconds are
// no unit of the guidelines; with three decimals they keep the nanoseconds. Then a line
// per check that is not ok, or per check with `everyCheck`.
std::string pluginOutput(const Evaluation& evaluation, bool everyCheck);

// The first line alone when the checks could not run: "PTP UNKNOWN - MESSAGE".
std::string pluginFailure(Verdict verdict, const std::string& message);

}  // namespace corbel

#endif
