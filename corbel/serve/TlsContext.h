#ifndef QV_CORBEL_SERVE_TLSCONTEXT_H
#define QV_CORBEL_SERVE_TLSCONTEXT_H

#include <memory>
#include <string>

#ifdef QV_SERVE_TLS
#include <boost/asio/ssl/context.hpp>
#endif

namespace corbel {

// The server's certificate chain and private key (PEM files), as TLS 1.2 and later offer
// them to every client. A build without OpenSSL (QV_SERVE_TLS undefined: Windows) has no
// TLS: load() refuses every pair of files there.
class TlsContext {
  public:
    // Nothing, with `failure` set, when a file cannot be read or the key is not the
    // certificate's.
    static std::unique_ptr<TlsContext> load(const std::string& certificateFile,
                                            const std::string& keyFile, std::string& failure);

#ifdef QV_SERVE_TLS
    boost::asio::ssl::context& native() {
        return context_;
    }

  private:
    TlsContext();

    boost::asio::ssl::context context_;
#endif
};

}  // namespace corbel

#endif
