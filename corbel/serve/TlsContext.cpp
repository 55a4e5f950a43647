/*
 * Builds a Boost.Asio TLS server context and loads the certificate chain and private key into it.
 * When a file fails, it returns null and puts the error, with the option and file named, into
 * `failure`.
 */
#include "corbel/serve/TlsContext.h"

namespace corbel {

namespace ssl = boost::asio::ssl;

// The no_* options leave only TLS 1.2 and later; single_dh_use makes a fresh Diffie-Hellman key
// for each handshake.
TlsContext::TlsContext() : context_(ssl::context::tls_server) {
    context_.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
}

std::unique_ptr<TlsContext> TlsContext::load(const std::string& certificateFile,
                                             const std::string& keyFile, std::string& failure) {
    // Plain new rather than make_unique, which cannot reach the private constructor.
    std::unique_ptr<TlsContext> tls(new TlsContext());
    boost::system::error_code error;
    // The error_code overloads report a failure in `error` instead of throwing; on an early return
    // the partly loaded context is destroyed with `tls`.
    tls->context_.use_certificate_chain_file(certificateFile, error);
    if (error) {
        failure = "cannot use --tls-cert " + certificateFile +
                  " as a PEM certificate chain: " + error.message();
        return nullptr;
    }
    // OpenSSL compares the key with the certificate's: a key of another one fails here.
    tls->context_.use_private_key_file(keyFile, ssl::context::pem, error);
    if (error) {
        failure = "cannot use --tls-key " + keyFile +
                  " as the PEM private key of the certificate: " + error.message();
        return nullptr;
    }
    return tls;
}

}  // namespace corbel
