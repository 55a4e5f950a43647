#ifndef QV_CORBEL_SERVE_TLSCONTEXT_H
#define QV_CORBEL_SERVE_TLSCONTEXT_H

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

namespace corbel {

// The server's certificate chain and private key (PEM files), as TLS 1.2 and later offer
// them to every client.
class TlsContext {
  public:
    // Nothing, with `failure` set, when a file cannot be read or the key is not the
    // certificate's.
    static std::unique_ptr<TlsContext> load(const std::string& certificateFile,
                                            const std::string& keyFile, std::string& failure);

    boost::asio::ssl::context& native() { return context_; }

  private:
    TlsContext();

    boost::asio::ssl::context context_;
};

}  // namespace corbel

#endif
