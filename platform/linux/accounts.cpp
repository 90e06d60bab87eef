/*
 * Parses passwd and group texts into Accounts by splitting each text into lines and each line into
 * colon fields. Only lines with a name and numeric ids are kept. read_accounts feeds in the
 * machine's files, and a file that cannot be read counts as empty text.
 */
#include "platform/linux/accounts.hpp"

#include <charconv>
#include <optional>

#include "platform/files.hpp"
#include "platform/linux/machine_facts.hpp"

namespace platform::detail {

namespace {

// Keeps empty pieces: "a::b" gives "a", "", "b", and an empty text gives one empty piece, which
// the field-count checks then drop.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// from_chars takes no sign or leading blank, and the end check rejects trailing text, so " 12" and
// "12x" give none, as does a value too large for unsigned.
std::optional<unsigned> number(std::string_view text) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

Accounts parse_accounts(std::string_view passwd, std::string_view group) {
    Accounts accounts;
    for (std::string_view line : split(passwd, '\n')) {
        // name:password:uid:gid:comment:home:shell
        const auto fields = split(line, ':');
        // Four fields are enough, so a passwd line without home or shell still counts.
        if (fields.size() < 4 || fields[0].empty())
            continue;
        const auto uid = number(fields[2]), gid = number(fields[3]);
        if (uid && gid)
            accounts.users.push_back({std::string(fields[0]), *uid, *gid});
    }
    for (std::string_view line : split(group, '\n')) {
        // name:password:gid:member,member
        const auto fields = split(line, ':');
        if (fields.size() < 4 || fields[0].empty())
            continue;
        const auto gid = number(fields[2]);
        if (!gid)
            continue;
        Group g{*gid, {}};
        // Without this check an empty member list would give one member with an empty name.
        if (!fields[3].empty())
            for (std::string_view member : split(fields[3], ','))
                g.members.emplace_back(member);
        accounts.groups.push_back(std::move(g));
    }
    return accounts;
}

Accounts read_accounts() {
    return parse_accounts(read_file(machine_fact("/etc/passwd")).value_or(""),
                          read_file(machine_fact("/etc/group")).value_or(""));
}

} // namespace platform::detail
