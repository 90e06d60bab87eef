/*
 * Decides from the grant tables whether a command key is allowed for a window, a web view and a
 * page origin. A deny entry whose context admits the page refuses the call whatever the labels,
 * and it wins over any allow entry. An allow entry needs both a matching context and a matching
 * web view or window label.
 */
#include "framework/acl.hpp"

#include <algorithm>

namespace tela {

namespace {

// A remote context admits only non-local pages whose URL its pattern matches; without a parsed
// pattern it admits none.
bool context_admits(const ExecutionContext& context, const PageOrigin& origin) {
    if (context.kind == ExecutionContext::Kind::Local)
        return origin.local;
    return !origin.local && context.remote && context.remote->matches(origin.url);
}

bool any_matches(const std::vector<lib::Glob>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const lib::Glob& p) { return p.matches(label); });
}

} // namespace

bool grants(const Authority& authority, std::string_view key, std::string_view window_label,
            std::string_view webview_label, const PageOrigin& origin) {
    const std::string k(key);
    // A deny entry checks only its context, never the labels.
    if (auto denied = authority.denied.find(k); denied != authority.denied.end()) {
        for (const GrantEntry& entry : denied->second)
            if (context_admits(entry.context, origin))
                return false;
    }
    auto allowed = authority.allowed.find(k);
    // A key with no allow entry is refused.
    if (allowed == authority.allowed.end())
        return false;
    return std::any_of(allowed->second.begin(), allowed->second.end(), [&](const GrantEntry& e) {
        return context_admits(e.context, origin) &&
               (any_matches(e.webviews, webview_label) || any_matches(e.windows, window_label));
    });
}

} // namespace tela
