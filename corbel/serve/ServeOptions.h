#ifndef QV_CORBEL_SERVE_SERVEOPTIONS_H
#define QV_CORBEL_SERVE_SERVEOPTIONS_H

#include <string>
#include <vector>

#include "corbel/health/ThresholdFile.h"

namespace corbel {

// What `corbel serve` is started with (corbel serve --help), besides the options of every
// command that talks to clocks (--expert, --wait, --interface, --verbose).
struct ServeOptions {
    std::string listen = "127.0.0.1:8588";  // --listen ADDR:PORT
    unsigned interval = 1;                  // --interval S
    unsigned rediscover = 30;               // --rediscover S
    unsigned exchangeTimeout = 1000;        // --exchange-timeout MS
    bool readOnly = false;                  // --read-only
    std::string tokenFile;                  // --token-file FILE
    std::vector<std::string> allowHosts;    // --allow-host NAME, any number
    std::string tlsCertificate;             // --tls-cert FILE (PEM), with --tls-key
    std::string tlsKey;                     // --tls-key FILE (PEM), with --tls-cert
    ThresholdSources thresholds;            // --thresholds FILE, --warn-offset TIME, ...
};

}  // namespace corbel

#endif
