#include "host/app_scheme.hpp"

#include "host/custom_scheme.hpp"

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
    register_custom_scheme(context, "tallio", serve, const_cast<Bundle*>(&bundle));
}

}  // namespace tallio::host
