#pragma once
// The catalogue with every group the framework and its plug-ins describe.

#include "framework/catalogue.hpp"

namespace tela::testing {

inline Catalogue full_catalogue() {
    Catalogue c;
    add_core_groups(c);
    add_deep_link_group(c);
    add_opener_group(c);
    return c;
}

} // namespace tela::testing
