#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "services/certificate/credential.hpp"
#include "services/verifiable/agency_endpoint.hpp"

// The connection to the tax agency: one HTTPS POST of a SOAP request, the user's certificate presented
// as the TLS client certificate.
namespace tallio::services::verifiable {

struct HttpReply {
    long status = 0;
    std::string body;
};

// Sends one request and returns the HTTP answer; fails when no answer came (no connection, refused,
// the server's certificate not trusted, a timeout), saying why.
class AgencyTransport {
public:
    virtual ~AgencyTransport() = default;
    virtual Result<HttpReply> post(std::string_view body) = 0;
};

// Gives the user's certificate when it is needed (each send asks again: it may have been replaced).
using CredentialSource = std::function<Result<certificate::Credential>()>;

// libcurl with OpenSSL. The certificate and its key go to libcurl from memory as PEM (never to a file)
// and the memory is wiped after each request.
class CurlTransport final : public AgencyTransport {
public:
    CurlTransport(AgencyEndpoint endpoint, CredentialSource credential,
                  std::chrono::seconds timeout = std::chrono::seconds(120));
    Result<HttpReply> post(std::string_view body) override;

private:
    AgencyEndpoint endpoint_;
    CredentialSource credential_;
    std::chrono::seconds timeout_;
};

}  // namespace tallio::services::verifiable
