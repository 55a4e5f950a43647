#include "corbel/serve/TlsContext.h"

namespace corbel {

// Debian has no OpenSSL for MinGW-w64, so the Windows build serves plain HTTP only.
std::unique_ptr<TlsContext> TlsContext::load(const std::string& /*certificateFile*/,
                                             const std::string& /*keyFile*/, std::string& failure) {
    failure = "TLS is not available in this build (--tls-cert, --tls-key)";
    return nullptr;
}

}  // namespace corbel
