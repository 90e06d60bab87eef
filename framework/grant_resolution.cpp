/*
 * Turns a grant declaration's permission identifiers into tables of allowed and denied command
 * keys. resolve_grants feeds each identifier to a Resolver, which splits it at its last colon into
 * group and name, finds the group in the catalogue, and then either expands a permission set
 * member by member or adds the commands of a single permission. Each new command key gets one
 * entry carrying the declaration's context and its window and web-view patterns, parsed again for
 * that entry. resolve_authority moves the same two tables into an Authority record. The first
 * error stops resolution and is returned as it is.
 */
#include "framework/grant_resolution.hpp"

#include <algorithm>

namespace tela {

// Example: group "core:window" and command "close" give "plugin:window|close"; the group "core"
// has no "core:" prefix and gives "plugin:core|close".
std::string command_key(std::string_view group, std::string_view command) {
    constexpr std::string_view core = "core:";
    if (group.starts_with(core))
        group.remove_prefix(core.size());
    std::string key = "plugin:";
    key += group;
    key += '|';
    key += command;
    return key;
}

namespace {

lib::Result<std::vector<lib::Glob>> parse_patterns(const std::vector<std::string>& texts) {
    std::vector<lib::Glob> globs;
    globs.reserve(texts.size());
    for (const std::string& text : texts) {
        auto glob = lib::Glob::parse(text);
        if (!glob)
            return lib::error("pattern \"" + text + "\": " + glob.error().message);
        globs.push_back(std::move(glob).value());
    }
    return globs;
}

class Resolver {
public:
    Resolver(const Catalogue& catalogue, const GrantDeclaration& declaration)
        : catalogue_(catalogue), declaration_(declaration) {}

    lib::Status add_qualified(std::string_view id) {
        // Splitting at the last colon lets group names contain colons: "core:window:default"
        // becomes group "core:window" and id "default".
        auto colon = id.rfind(':');
        if (colon == std::string_view::npos)
            return lib::error("permission \"" + std::string{id} + "\" names no group");
        return add(id.substr(0, colon), id.substr(colon + 1));
    }

    ResolvedGrants take() { return std::move(out_); }

private:
    lib::Status add(std::string_view group, std::string_view id) {
        auto g = catalogue_.find(std::string{group});
        if (g == catalogue_.end())
            return lib::error("unknown permission group \"" + std::string{group} + "\"");
        const GroupManifest& manifest = g->second;
        std::string qualified = std::string{group} + ":" + std::string{id};

        const PermissionSet* set = nullptr;
        // The default set is tried before the named sets, and sets before single permissions, so
        // an id naming both a set and a permission resolves to the set.
        if (manifest.default_set && manifest.default_set->identifier == id)
            set = &*manifest.default_set;
        else if (auto s = manifest.permission_sets.find(std::string{id});
                 s != manifest.permission_sets.end())
            set = &s->second;
        if (set)
            return add_set(group, qualified, *set);

        auto p = manifest.permissions.find(std::string{id});
        if (p == manifest.permissions.end())
            return lib::error("unknown permission \"" + qualified + "\"");
        // Allowed and denied commands go to separate tables; a command can appear in both.
        for (const std::string& command : p->second.allow_commands)
            if (auto st = add_entry(out_.allowed, group, command); !st)
                return st;
        for (const std::string& command : p->second.deny_commands)
            if (auto st = add_entry(out_.denied, group, command); !st)
                return st;
        return {};
    }

    lib::Status add_set(std::string_view group, const std::string& qualified,
                        const PermissionSet& set) {
        // expanding_ holds the sets on the current expansion path, so meeting one again means a
        // cycle, e.g. set a listing set b, which lists a.
        if (std::find(expanding_.begin(), expanding_.end(), qualified) != expanding_.end())
            return lib::error("permission set \"" + qualified + "\" contains itself");
        expanding_.push_back(qualified);
        for (const std::string& member : set.permissions) {
            // A member without a colon names something in the set's own group; one with a colon is
            // resolved from the catalogue like a top-level identifier.
            auto st =
                member.find(':') == std::string::npos ? add(group, member) : add_qualified(member);
            if (!st)
                return st;
        }
        // Popping after the members lets the same set appear again on another branch, which is not
        // a cycle.
        expanding_.pop_back();
        return {};
    }

    // One entry per key and declaration, however many permissions name the command.
    lib::Status add_entry(GrantTable& table, std::string_view group, std::string_view command) {
        std::string key = command_key(group, command);
        // The key check comes before pattern parsing, so a repeated command costs nothing, and a
        // bad pattern fails only once some command is actually added.
        if (table.contains(key))
            return {};
        auto windows = parse_patterns(declaration_.windows);
        if (!windows)
            return windows.error();
        auto webviews = parse_patterns(declaration_.webviews);
        if (!webviews)
            return webviews.error();
        GrantEntry entry;
        entry.context = declaration_.context;
        entry.windows = std::move(windows).value();
        entry.webviews = std::move(webviews).value();
        table[std::move(key)].push_back(std::move(entry));
        return {};
    }

    const Catalogue& catalogue_;
    const GrantDeclaration& declaration_;
    ResolvedGrants out_;
    std::vector<std::string> expanding_;
};

} // namespace

lib::Result<ResolvedGrants> resolve_grants(const Catalogue& catalogue,
                                           const GrantDeclaration& declaration) {
    Resolver resolver(catalogue, declaration);
    for (const std::string& id : declaration.permissions)
        if (auto st = resolver.add_qualified(id); !st)
            return st.error();
    return resolver.take();
}

lib::Result<Authority> resolve_authority(const Catalogue& catalogue,
                                         const GrantDeclaration& declaration) {
    auto resolved = resolve_grants(catalogue, declaration);
    if (!resolved)
        return resolved.error();
    Authority authority;
    authority.allowed = std::move(resolved->allowed);
    authority.denied = std::move(resolved->denied);
    // Application commands are left outside the grant tables; only plug-in commands are governed
    // by them.
    authority.app_commands_need_grant = false;
    return authority;
}

} // namespace tela
