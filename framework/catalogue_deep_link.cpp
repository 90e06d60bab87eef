// The deep-link plug-in's commands.

#include <array>
#include <string_view>

#include "framework/catalogue.hpp"

namespace tela {
namespace {

using namespace std::string_view_literals;

// The group's commands, handed with its name and default set to manifest_from_table to build its
// manifest.
constexpr std::array commands{"get_current"sv, "is_registered"sv, "register"sv, "unregister"sv};
// Only one permission identifier is in the default set.
constexpr std::array default_set{"allow-get-current"sv};

} // namespace

void add_deep_link_group(Catalogue& catalogue) {
    catalogue.insert_or_assign("deep-link",
                               manifest_from_table({"deep-link", commands, default_set}));
}

} // namespace tela
