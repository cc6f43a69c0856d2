#include "host/app_scheme.hpp"

#include "host/scheme_response.hpp"

namespace tallio::host {

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto& bundle = *static_cast<const Bundle*>(data);
    const gchar* path = webkit_uri_scheme_request_get_path(request);
    auto file = bundle.get(path != nullptr ? path : "");
    if (!file) {
        finish_scheme_request(request, {404, "Not Found", "text/plain", "not found", {}});
        return;
    }
    finish_scheme_request(request, {200, "OK", file->content_type, std::move(file->bytes), {}});
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const Bundle& bundle) {
    webkit_web_context_register_uri_scheme(context, "tallio", serve, const_cast<Bundle*>(&bundle), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "tallio");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "tallio");
}

}  // namespace tallio::host
